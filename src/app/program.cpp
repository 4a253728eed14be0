#include "app/program.h"

#include <string_view>

#include "app/ending_signals.h"
#include "app/export_screen.h"
#include "editor/drawing_steps.h"
#include "editor/frame_line.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor/settled_drawing.h"
#include "editor/sheet_frames.h"
#include "editor/work_area.h"
#include "files/dialogs/save_exit_menu.h"
#include "files/formats/safe_file_write.h"
#include "mouse/animation_preview.h"
#include "mouse/mouse_mode.h"
#include "mouse/utilities_menu.h"
#include "platform/fatal_report.h"

namespace pm {

void ProgramSubScreens::MouseDrawingMode(Editor& editor) { pm::MouseDrawingMode(editor, *this); }
void ProgramSubScreens::UtilitiesMenu(Editor& editor) { pm::UtilitiesMenu(editor); }
void ProgramSubScreens::SaveExitMenu(Editor& editor) { pm::SaveExitMenu(editor); }
void ProgramSubScreens::ExportScreen(Editor& editor) { pm::ExportScreen(editor); }
void ProgramSubScreens::AnimationPreview(Editor& editor) { PlayAnimationPreview(editor.pc, SheetAsItStands(editor)); }

namespace {

constexpr std::string_view kRestoreQuestion = "An unsaved Image was kept from a past run, Restore it (Y/N)";

// The kept drawing becomes the drawing: the image window and the tablet,
// the two colours and the current-colour box, and it counts as unsaved. It
// replaces the whole sheet, so a single drawing kept leaves none of the
// frames FILE started with.
void RestoreDrawing(Editor& editor, const RecoveryDrawing& kept) {
  EditorState& state = editor.state;
  ToggleCursor(editor);
  if (kept.frames.size() > 1) {
    ReplaceSheet(editor, Sheet(kept.frames, kept.drawing.background), kept.currentFrame);
  } else {
    ReplaceSheet(editor, Sheet({kept.drawing}, kept.drawing.background), 0);
  }
  ShowFrameLine(editor);
  state.currentColour = kept.currentColour;
  editor.pc.screen().FillBox(kColourBoxLeft, kColourBoxTop, kColourBoxRight, kColourBoxBottom, state.currentColour);
  state.imageSaved = 0;
  ToggleCursor(editor);
}

// The last step of start-up, once the start screen is drawn and before the
// main loop reads its first key: the drawings kept by editors of this
// directory that no longer run are offered, newest first. Y restores one
// (its copy becomes this editor's, and the rest wait for a later start), N
// discards it and offers the next. The drawing of an adopted copy is
// returned, so it is not written again.
std::optional<RecoveryDrawing> OfferKeptDrawings(Editor& editor, RecoveryStore* store) {
  if (store == nullptr || !store->Usable()) return std::nullopt;
  for (KeptCopy& kept : store->Unclaimed()) {
    Screen& screen = editor.pc.screen();
    ShowMessage(screen, kRestoreQuestion);
    const char answer = WaitForYesNo(editor.pc);
    BlankMessageLine(screen);
    if (answer == 'Y') {
      RestoreDrawing(editor, kept.Drawing());
      store->Adopt(kept);
      return kept.Drawing();
    }
    store->Drop(kept);
  }
  return std::nullopt;
}

// The message line's 60 columns and the whole row below it, which the start
// screen leaves empty, for a longer message; what passes them is cut off.
struct MessageRow {
  int row;
  std::size_t width;
};
constexpr MessageRow kStartMessageRows[] = {{kMessageRow, kMessageLineWidth}, {kMessageRow + 1, kTextColumns}};

void ShowStartMessage(Machine& pc, const std::string& message) {
  if (message.empty()) return;
  Screen& screen = pc.screen();
  std::size_t at = 0;
  for (const MessageRow& line : kStartMessageRows) {
    if (at >= message.size()) break;
    // Without a line end: one after the last column would scroll the page.
    PrintAt(screen, line.row, 1, message.substr(at, line.width), false);
    at += line.width;
  }
  while (pc.PollKey().empty()) {
  }
  for (const MessageRow& line : kStartMessageRows) PrintAt(screen, line.row, 1, std::string(line.width, ' '), false);
}

}  // namespace

ProgramRun::ProgramRun(Host& host, const MachineOptions& options, const ProgramOptions& program)
    : startMessage(program.startMessage),
      stateDirectory(program.stateDirectory),
      keeper(host),
      machine(keeper, options),
      editor(machine) {
  machine.SetUnsavedChangesQuery([this] { return HasUnsettledChanges(editor); });
  keeper.WatchSignals(program.watchSignals);
  keeper.SetWriteInterval(program.realTime ? RecoveryKeeper::kWriteInterval : std::chrono::milliseconds(0));
  keeper.SetWriterThreading(program.threads ? RecoveryWriter::Threading::OwnThread
                                            : RecoveryWriter::Threading::CallersThread);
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
  // The system's fatal error ends the run here and nowhere else: whatever
  // screen raised it, the report replaces the drawing and the program ends.
  try {
    if (StartEditor(editor)) {
      // The start screen goes out before the state directory is made,
      // claimed and searched: that is the file system's work, a wait on a
      // slow disk, and the user sees the editor meanwhile.
      machine.host().Flush(machine);
      if (!stateDirectory.empty()) {
        keeper.SetStore(RecoveryStore(stateDirectory, machine.currentDirectory().Path()));
      }
      const std::optional<RecoveryDrawing> adopted = OfferKeptDrawings(editor, keeper.Store());
      ShowStartMessage(editor.pc, startMessage);
      // Only now, so a copy waiting to be offered is never replaced or
      // removed before the user was asked.
      keeper.Follow(editor, adopted);
      RunMainLoop(editor, subScreens, onMainLoopPass);
      result.exit = ProgramExit::Quit;
      keeper.Discard();
    } else {
      result.exit = ProgramExit::Refused;
    }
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
