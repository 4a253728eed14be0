// Test support: the whole program driven by a script in this process, through
// the same ScriptedSession that pixmason --headless uses, with what the run
// left on the screen and the console.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace pm::test {

struct ScriptOptions {
  bool mouse = true;
  DisplayKind display = DisplayKind::ColourEga;
  // The PC's current directory: where the run's files and relative shots
  // go. A test gives its scratch directory; "." is the process's.
  std::string directory = ".";
};

struct ScriptedRun {
  ProgramResult result;
  Page shown;  // the last graphics page shown (what --shot writes)
  Page page0;  // both graphics pages as the run left them
  Page page1;
  std::string fatalReport;  // text the fatal report printed, if any
  std::string console;      // everything the run wrote to its console
};

// Runs `script` (the scripted-run language) in this process, with files read
// and written in the current directory. A script the parser refuses fails the
// test.
ScriptedRun RunScript(const std::string& script, const ScriptOptions& options = {});

// The same, calling `onPause` with the PC whenever a timed wait (a Pause)
// begins, before any event falls due in it: what the screen shows while the
// program pauses.
ScriptedRun RunScript(const std::string& script, const ScriptOptions& options,
                      const std::function<void(const HostPort&)>& onPause);

// A scripted run that also keeps what the message line said at each Pause:
// the messages that stay for a second ("Save Complete", a failed file
// operation's message) are gone again before the next key is read, so no
// screenshot can show them.
struct PausedRun {
  ScriptedRun run;
  // The message line at the start of each Pause, read in the text colour of
  // that moment, trailing spaces removed.
  std::vector<std::string> messages;
};
PausedRun RunScriptRecordingPauses(const std::string& script, const ScriptOptions& options = {});

}  // namespace pm::test
