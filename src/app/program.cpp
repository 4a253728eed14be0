#include "app/program.h"

#include "editor/main_loop.h"
#include "files/dialogs/save_exit_menu.h"
#include "files/formats/safe_file_write.h"
#include "mouse/mouse_mode.h"
#include "mouse/utilities_menu.h"
#include "platform/fatal_report.h"

namespace pm {

void ProgramSubScreens::MouseDrawingMode(Editor& editor) { pm::MouseDrawingMode(editor, *this); }
void ProgramSubScreens::UtilitiesMenu(Editor& editor) { pm::UtilitiesMenu(editor); }
void ProgramSubScreens::SaveExitMenu(Editor& editor) { pm::SaveExitMenu(editor); }

ProgramRun::ProgramRun(Host& host, const MachineOptions& options) : machine(host, options), editor(machine) {
  machine.SetUnsavedChangesQuery([this] { return editor.state.imageSaved == 0; });
}

ProgramResult ProgramRun::Run(const MainLoopObserver& onMainLoopPass) {
  ProgramSubScreens subScreens;
  return Run(subScreens, onMainLoopPass);
}

ProgramResult ProgramRun::Run(SubScreens& subScreens, const MainLoopObserver& onMainLoopPass) {
  ProgramResult result;
  // A save that was killed part way left its temporary file behind; nothing
  // else would ever remove it.
  RemoveStaleTemporaries(machine.currentDirectory());
  // The system's fatal error ends the run here and nowhere else: whatever
  // screen raised it, the report replaces the drawing and the program ends.
  try {
    result.exit =
        RunEditor(editor, subScreens, onMainLoopPass) == EditorExit::Refused ? ProgramExit::Refused : ProgramExit::Quit;
  } catch (const FatalError& error) {
    ShowFatalErrorReport(machine, error);
    result.exit = ProgramExit::Fatal;
    result.fatalMessage = error.Message();
  } catch (const RunEnded& ended) {
    // A window closed by the user ends the program as leaving it would.
    result.exit = ended.reason == RunEnded::Reason::ScriptEnd ? ProgramExit::ScriptEnd : ProgramExit::Quit;
  }
  machine.host().Flush(machine);
  result.beeps = machine.BeepCount();
  result.state = editor.state;
  return result;
}

}  // namespace pm
