// Runs the whole program on a host: the editor with its sub-screens wired in,
// the fatal error report, and the way the run ended.
#pragma once

#include <string>

#include "editor/editor_state.h"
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
  ProgramResult Run();
  Machine machine;
  Editor editor;
};

}  // namespace pm
