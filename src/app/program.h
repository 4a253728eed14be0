// Runs the whole program on a host: the editor with its sub-screens wired in,
// the fatal error report, and the way the run ended.
#pragma once

#include <string>

#include "app/recovery_keeper.h"
#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "editor/sub_screens.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace pm {

// Signalled: SIGHUP, SIGTERM or SIGINT ended the run (see ending_signals.h).
enum class ProgramExit { Quit, ScriptEnd, Refused, Fatal, Signalled };

// The screens of files/dialogs/, mouse/ and this library behind F4, F5, F9
// and F10, wired in the same way for the main loop and for the mouse mode,
// which reaches the utilities and the Save/Exit menu through them too.
class ProgramSubScreens final : public SubScreens {
 public:
  void MouseDrawingMode(Editor& editor) override;
  void UtilitiesMenu(Editor& editor) override;
  void SaveExitMenu(Editor& editor) override;
  void ExportScreen(Editor& editor) override;
  void AnimationPreview(Editor& editor) override;
};

struct ProgramResult {
  ProgramExit exit = ProgramExit::Quit;
  std::string fatalMessage;  // the message of a fatal error
  int signal = 0;            // the signal that ended a Signalled run
  // Whether the drawing held changes not saved when the run ended (the
  // safeguards' view: any difference from what was last saved, loaded or
  // cleared, or imageSaved 0).
  bool unsaved = false;
  // What was kept of it for recovery, when the run ended other than by
  // quitting (script end, a signal, a fatal error).
  RecoveryReport recovery;
  std::string workingDirectory;  // the PC's current directory, as a path
  int beeps = 0;
  EditorState state;  // the editor's state when the run ended
};

// One run of the program. The Machine and the Editor outlive Run(), so the
// scripted run can take its screenshot and write its report afterwards. A
// scripted run is put together in one place, ScriptedSession
// (app/scripted_session.h); the window run uses this directly.
// What a run keeps beyond its files.
struct ProgramOptions {
  // Where recovery copies are kept and looked for; empty for none (the
  // scripted run without --state-dir).
  std::string stateDirectory;
  // Whether SIGHUP, SIGTERM and SIGINT end the run (InstallEndingSignals
  // must have been called).
  bool watchSignals = false;
  // Whether the host's clock is real time, so that writes of the recovery
  // copy are spaced out (RecoveryKeeper::kWriteInterval); the scripted run
  // writes as fast as its disk allows.
  bool realTime = false;
  // Whether the program may start threads of its own (the recovery copy's
  // writer); the web page runs on the browser's one thread.
  bool threads = true;
  // Why the file the editor was started with cannot be used: shown on the
  // message line once the start screen is drawn (after the offer of a kept
  // drawing), until a key, which does nothing else.
  std::string startMessage = {};
};

struct ProgramRun {
  ProgramRun(Host& host, const MachineOptions& options, const ProgramOptions& program = {});
  // The program with its own screens behind F4, F5 and F10.
  ProgramResult Run(const MainLoopObserver& onMainLoopPass = {});
  // The same with other screens behind those keys (a test's, say), and
  // `onMainLoopPass` called at every pass of the main loop. A fatal error
  // anywhere in the run ends it here with the fatal report; a closed window
  // ends it as a quit; the end of a script as script-end; a signal as
  // signalled. With a state directory, a drawing kept from an earlier run in
  // the same directory is offered before the main loop starts, and the
  // drawing is kept for recovery while it is unsaved (recovery_keeper.h):
  // the copy is removed by a quit and by a save, and left up to date when
  // the run ends any other way.
  ProgramResult Run(SubScreens& subScreens, const MainLoopObserver& onMainLoopPass = {});
  // ProgramOptions' start message and state directory, used once the start
  // screen is out.
  std::string startMessage;
  std::string stateDirectory;
  // Between the program and `host`; declared before the machine, since the
  // machine is driven through it.
  RecoveryKeeper keeper;
  Machine machine;
  Editor editor;
};

}  // namespace pm
