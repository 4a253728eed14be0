#include "mouse/mouse_mode.h"

#include <cstdint>
#include <string>

#include "editor/drawing_steps.h"
#include "editor/symmetry.h"
#include "editor/tablet.h"
#include "editor/tablet_overlays.h"
#include "editor/work_area.h"
#include "mouse/input_poll.h"
#include "mouse/mouse_calls.h"
#include "mouse/mouse_colour_choice.h"
#include "mouse/mouse_help.h"
#include "platform/keyboard.h"

namespace pm {

namespace {

// The cell origin under a hot-spot position: the first interior pixel right
// of and below the grid lines that enclose the position.
int CellOrigin(int position) { return position / kTabletCellPitch * kTabletCellPitch + 1; }

// Runs at least once, so a press released before this loop reads the
// position still paints one cell. While any button is held (function 6
// reports both), the cell under the hot spot is painted again on every pass,
// moved or not.
void PaintWhileHeld(Editor& editor) {
  Machine& pc = editor.pc;
  // From the press to the release, one step of the history.
  const CellStroke stroke(editor);
  for (;;) {
    const MouseRegisters position = CallMouse(pc, mouse_function::kPositionAndButtons);
    const int x = CellOrigin(position.cx);
    const int y = CellOrigin(position.dx);
    // The fill would otherwise paint over the pointer, or the pointer's
    // saved background would put the old colour back.
    HideMouse(pc);
    PaintCell(editor, x, y);
    ShowTabletMouse(pc);
    if (CallMouse(pc, mouse_function::kReleaseData).ax == 0) return;
  }
}

// The colour choice and the two menus draw over the tablet's surroundings
// with the pointer hidden, then hand the tablet back with the pointer shown.
// The mirror axis's sign is off meanwhile: the crop lines and a clear or load
// draw the tablet's border again.
template <typename SubScreen>
void RunWithPointerHidden(Editor& editor, SubScreen subScreen) {
  HideMouse(editor.pc);
  ToggleAxisSign(editor);
  subScreen();
  ToggleAxisSign(editor);
  ShowMouseHelp(editor);
  ShowTabletMouse(editor.pc);
}

}  // namespace

void MouseDrawingMode(Editor& editor, SubScreens& subScreens) {
  Machine& pc = editor.pc;
  // The pointer never reaches the border line the sign is on.
  ToggleAxisSign(editor);
  ShowTabletMouse(pc);
  ShowMouseHelp(editor);
  std::int16_t charCode = 0, scanCode = 0, leftPresses = 0, rightPresses = 0;
  // The mode ends at the top of the pass after F4 was read, or after the
  // Save/Exit menu asked to quit, so a press read together with F4 still
  // paints.
  while (scanCode != scan::kF4 && editor.state.quitRequested == 0) {
    charCode = scanCode = leftPresses = rightPresses = 0;
    PollInput(pc, 1, charCode, scanCode, leftPresses, rightPresses);
    // Two or more presses counted in one poll were quick clicks whose
    // position is lost; they paint nothing.
    if (leftPresses == 1) PaintWhileHeld(editor);
    switch (scanCode) {
      case scan::kF1:
        ShowMousePaintingHelpUntilEscape(editor);
        break;
      case scan::kF2:
        RunWithPointerHidden(editor, [&] { ChooseColourWithMouse(editor); });
        break;
      case scan::kF3:
        RunWithPointerHidden(editor, [&] {
          ChooseColourWithMouse(editor);
          ApplyBackgroundColour(editor);
        });
        break;
      case scan::kF5:
        RunWithPointerHidden(editor, [&] { subScreens.UtilitiesMenu(editor); });
        break;
      case scan::kF10:
        RunWithPointerHidden(editor, [&] { subScreens.SaveExitMenu(editor); });
        break;
      default:
        // Every other key, the character code included, is dropped silently.
        break;
    }
  }
  HideMouse(pc);
  ToggleAxisSign(editor);
}

}  // namespace pm
