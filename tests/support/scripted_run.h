// Test support: the whole program driven by a script, either in this process
// (the same ScriptedHost and ProgramRun the executable uses) or as the real
// pixmason executable with its screenshot and report files.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace pm::test {

struct ScriptOptions {
  bool mouse = true;
  DisplayKind display = DisplayKind::ColourEga;
};

struct ScriptedRun {
  ProgramResult result;
  Page shown;  // the last graphics page shown (what --shot writes)
  Page page0;  // both graphics pages as the run left them
  Page page1;
  std::string fatalReport;    // text the fatal report printed, if any
  std::string standardError;  // everything the run wrote to standard error
};

// Runs `script` (the scripted-run language) in this process, with files read
// and written in the current directory.
ScriptedRun RunScript(const std::string& script, const ScriptOptions& options = {});

// The same, calling `onPause` with the PC whenever a timed wait (a Pause)
// begins, before any event falls due in it: what the screen shows while the
// program pauses.
ScriptedRun RunScript(const std::string& script, const ScriptOptions& options,
                      const std::function<void(const HostPort&)>& onPause);

struct BinaryRun {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
  std::map<std::string, std::string> report;  // the --report lines
  Page shot;                                  // the --shot PNG, decoded
  bool haveShot = false;
};

// Runs the real executable: pixmason --headless --script FILE --shot PNG
// --report FILE [extraArguments], in `directory` (created if missing).
// The script, shot and report files live outside `directory`, so it holds
// only what the program itself wrote. extraArguments are split at spaces.
BinaryRun RunPixmason(const std::string& script, const std::string& extraArguments = "",
                      const std::string& directory = ".");

// Runs the real executable with `arguments` (without its own name) in
// `directory`, `standardInput` as its standard input, and this process's
// environment with `environmentChanges` made (a variable mapped to nothing is
// removed); waits for it to end.
struct ProcessRun {
  int exitStatus = -1;  // 128 + the signal when a signal ended it
  std::string standardOutput;
  std::string standardError;
};
ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::string& standardInput = "",
                      const std::string& directory = ".",
                      const std::map<std::string, std::optional<std::string>>& environmentChanges = {});

// A fresh empty directory under the test's temporary folder, made the
// current directory for the rest of the test; the old one comes back when
// the guard goes. The directory is removed then, unless the test failed, so
// its files can be looked at.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name);
  ~ScratchDirectory();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Reads a 640 x 350 indexed PNG as written by --shot. Fails the test on
// anything else.
Page ReadShot(const std::string& pngPath);

}  // namespace pm::test
