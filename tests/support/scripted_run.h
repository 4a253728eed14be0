// Test support: the whole program driven by a script, either in this process
// (the same ScriptedHost and ProgramRun the executable uses) or as the real
// pixmason executable with its screenshot and report files.
#pragma once

#include <map>
#include <string>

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
  std::string fatalReport;  // text the fatal report printed, if any
};

// Runs `script` (the scripted-run language) in this process, with files read
// and written in the current directory.
ScriptedRun RunScript(const std::string& script, const ScriptOptions& options = {});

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
BinaryRun RunPixmason(const std::string& script, const std::string& extraArguments = "",
                      const std::string& directory = ".");

// A fresh empty directory under the test's temporary folder, made the
// current directory for the rest of the test; the old one comes back when
// the guard goes.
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
