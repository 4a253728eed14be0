// Runs the whole program on a host: the editor with its sub-screens wired in,
// the fatal error report, and the way the run ended.
#pragma once

#include <string>

#include "editor/editor_state.h"
#include "editor/sub_screens.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace pm {

enum class ProgramExit { Quit, ScriptEnd, Refused, Fatal };

struct ProgramResult {
  ProgramExit exit = ProgramExit::Quit;
  std::string fatalMessage;  // the message of a fatal error
  int beeps = 0;
  EditorState state;  // the editor's state when the run ended
};

// One run of the program. The Machine and the Editor outlive Run(), so the
// scripted host can take its screenshot and write its report afterwards.
struct ProgramRun {
  ProgramRun(Host& host, const MachineOptions& options);
  // The program with its own screens behind F4, F5 and F10.
  ProgramResult Run();
  // The same with other screens behind those keys (a test's, say). A fatal
  // error anywhere in the run ends it here with the fatal report; a closed
  // window ends it as a quit; the end of a script as script-end.
  ProgramResult Run(SubScreens& subScreens);
  Machine machine;
  Editor editor;
};

}  // namespace pm
