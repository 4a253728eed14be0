#include "app/program.h"

#include <string_view>

#include "app/ending_signals.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor/work_area.h"
#include "files/dialogs/load_image.h"
#include "files/dialogs/save_exit_menu.h"
#include "files/formats/safe_file_write.h"
#include "mouse/mouse_mode.h"
#include "mouse/utilities_menu.h"
#include "platform/fatal_report.h"

namespace pm {

void ProgramSubScreens::MouseDrawingMode(Editor& editor) { pm::MouseDrawingMode(editor, *this); }
void ProgramSubScreens::UtilitiesMenu(Editor& editor) { pm::UtilitiesMenu(editor); }
void ProgramSubScreens::SaveExitMenu(Editor& editor) { pm::SaveExitMenu(editor); }

namespace {

constexpr std::string_view kRestoreQuestion = "An unsaved Image was kept from a past run, Restore it (Y/N)";

// The kept drawing becomes the drawing: the image window and the tablet,
// the two colours and the current-colour box, and it counts as unsaved.
void RestoreDrawing(Editor& editor, const RecoveryDrawing& drawing) {
  Screen& screen = editor.pc.screen();
  EditorState& state = editor.state;
  ToggleCursor(editor);
  for (int y = 0; y < kRecoveryHeight; ++y) {
    for (int x = 0; x < kRecoveryWidth; ++x) {
      screen.SetPixel(kImageLeft + x, kImageTop + y, drawing.pixels[y * kRecoveryWidth + x]);
    }
  }
  state.currentColour = drawing.currentColour;
  state.backgroundColour = drawing.backgroundColour;
  screen.FillBox(kColourBoxLeft, kColourBoxTop, kColourBoxRight, kColourBoxBottom, state.currentColour);
  RebuildTablet(editor);
  state.imageSaved = 0;
  ToggleCursor(editor);
}

// The screens of the run, with the start-up offer of the drawings kept by
// editors of this directory that no longer run, newest first: Y restores
// one (its copy becomes this editor's, and the rest wait for a later
// start), N discards it and offers the next. Either way the copy follows the
// drawing from then on.
class RecoveringSubScreens final : public SubScreens {
 public:
  RecoveringSubScreens(SubScreens& screens, RecoveryKeeper& keeper) : screens_(screens), keeper_(keeper) {}
  void MouseDrawingMode(Editor& editor) override { screens_.MouseDrawingMode(editor); }
  void UtilitiesMenu(Editor& editor) override { screens_.UtilitiesMenu(editor); }
  void SaveExitMenu(Editor& editor) override { screens_.SaveExitMenu(editor); }
  void BeforeMainLoop(Editor& editor) override {
    std::optional<RecoveryDrawing> adopted;
    if (RecoveryStore* store = keeper_.Store(); store != nullptr && store->Usable()) {
      for (KeptCopy& kept : store->Unclaimed()) {
        Screen& screen = editor.pc.screen();
        ShowMessage(screen, kRestoreQuestion);
        const char answer = WaitForYesNo(editor.pc);
        BlankMessageLine(screen);
        if (answer == 'Y') {
          RestoreDrawing(editor, kept.Drawing());
          store->Adopt(kept);
          adopted = kept.Drawing();
          break;
        }
        store->Drop(kept);
      }
    }
    keeper_.Follow(editor, adopted);
    screens_.BeforeMainLoop(editor);
  }

 private:
  SubScreens& screens_;
  RecoveryKeeper& keeper_;
};

}  // namespace

ProgramRun::ProgramRun(Host& host, const MachineOptions& options, const ProgramOptions& program)
    : keeper(host), machine(keeper, options), editor(machine) {
  machine.SetUnsavedChangesQuery([this] { return HasUnsettledChanges(editor); });
  keeper.WatchSignals(program.watchSignals);
  keeper.SetWriteInterval(program.realTime ? RecoveryKeeper::kWriteInterval : std::chrono::milliseconds(0));
  if (!program.stateDirectory.empty()) {
    keeper.SetStore(RecoveryStore(program.stateDirectory, machine.currentDirectory().Path()));
  }
}

ProgramResult ProgramRun::Run(const MainLoopObserver& onMainLoopPass) {
  ProgramSubScreens subScreens;
  return Run(subScreens, onMainLoopPass);
}

ProgramResult ProgramRun::Run(SubScreens& subScreens, const MainLoopObserver& onMainLoopPass) {
  ProgramResult result;
  result.workingDirectory = machine.currentDirectory().Path();
  // A save that was killed part way left its temporary file behind; nothing
  // else would ever remove it.
  RemoveStaleTemporaries(machine.currentDirectory());
  RecoveringSubScreens screens(subScreens, keeper);
  // The system's fatal error ends the run here and nowhere else: whatever
  // screen raised it, the report replaces the drawing and the program ends.
  try {
    const EditorExit exit = RunEditor(editor, screens, onMainLoopPass);
    result.exit = exit == EditorExit::Refused ? ProgramExit::Refused : ProgramExit::Quit;
    if (exit == EditorExit::Quit) keeper.Discard();
  } catch (const FatalError& error) {
    // Like a crash, a fatal error keeps what was not saved, before the
    // report covers the screen.
    result.recovery = keeper.KeepNow();
    keeper.StopFollowing();
    ShowFatalErrorReport(machine, error);
    result.exit = ProgramExit::Fatal;
    result.fatalMessage = error.Message();
  } catch (const RunEnded& ended) {
    switch (ended.reason) {
      case RunEnded::Reason::WindowClosed:
        // A window closed by the user ends the program as leaving it would.
        keeper.Discard();
        result.exit = ProgramExit::Quit;
        break;
      case RunEnded::Reason::ScriptEnd:
        // Left as a killed window would leave it. A script cut short by a
        // signal (its reader stops waiting) ended by that signal.
        result.recovery = keeper.KeepNow();
        result.exit = keeper.WatchesSignals() && EndingSignal() != 0 ? ProgramExit::Signalled : ProgramExit::ScriptEnd;
        result.signal = result.exit == ProgramExit::Signalled ? EndingSignal() : 0;
        break;
      case RunEnded::Reason::Interrupted:
        result.recovery = keeper.KeepNow();
        result.exit = ProgramExit::Signalled;
        result.signal = EndingSignal();
        break;
    }
  }
  machine.host().Flush(machine);
  result.unsaved = HasUnsettledChanges(editor);
  result.beeps = machine.BeepCount();
  result.state = editor.state;
  return result;
}

}  // namespace pm
