#include "files/dialogs/crop_lines.h"

#include <optional>

#include "editor/panels.h"
#include "editor/work_area.h"

namespace pm {

namespace {

constexpr PanelText kTopLeftPanel{"      HELP       ",
                                  {"\x18 Top Line Up    ", "\x19 Top Line Down  ", "\x1B Left Line Left ",
                                   "\x1A Left Line Right", kBlankPanelLine, "<F1> Help       ", "Hit Space Bar to",
                                   "toggle Lines to ", "Bottom and Right", kBlankPanelLine, "<ESC> to Exit   "}};

constexpr PanelText kBottomRightPanel{"      HELP       ",
                                      {"\x18 Bottom Line Up ", "\x19 Bottom Line Dwn", "\x1B Right Line Left",
                                       "\x1A Right Line Rght", kBlankPanelLine, "<F1> Help       ", "Hit Space Bar to",
                                       "toggle Lines to ", "Top and Left    ", kBlankPanelLine, "<ESC> to Exit   "}};

constexpr PanelText kCropHelpPanel{" CROP & SAVE HELP",
                                   {"Using your arrow ", "keys, position   ", "the lines in the ", "Drawing window   ",
                                    "around your Image", "This will be the ", "portion of the   ", "window that is   ",
                                    "Saved.           ", kBlankPanelLine, "<ESC> to Return  "}};

// Which pair of lines the arrows move.
enum class CropMode { TopLeft, BottomRight };

void ShowModePanel(Screen& screen, CropMode mode) {
  ShowPanel(screen, mode == CropMode::TopLeft ? kTopLeftPanel : kBottomRightPanel, kMenuTextColour);
}

// What an arrow key asks of the box in this mode: the one line it moves and
// by how much. `line` is null when the move would take a line past the
// tablet's border or bring two opposite lines closer than one cell.
struct LineMove {
  int* line = nullptr;
  int step = 0;
};

// Nothing for a key that is not an arrow (or its keypad digit).
std::optional<LineMove> ArrowMove(CropBox& box, CropMode mode, KeyCode key) {
  const bool topLeft = mode == CropMode::TopLeft;
  const int cell = kTabletCellPitch;
  switch (key) {
    case key::kRight:
    case key::kDigit6:
      if (topLeft) return LineMove{box.left + cell < box.right ? &box.left : nullptr, cell};
      return LineMove{box.right < kTabletRight ? &box.right : nullptr, cell};
    case key::kLeft:
    case key::kDigit4:
      if (topLeft) return LineMove{box.left > 0 ? &box.left : nullptr, -cell};
      return LineMove{box.right - cell > box.left ? &box.right : nullptr, -cell};
    case key::kDown:
    case key::kDigit2:
      if (topLeft) return LineMove{box.top + cell < box.bottom ? &box.top : nullptr, cell};
      return LineMove{box.bottom < kTabletBottom ? &box.bottom : nullptr, cell};
    case key::kUp:
    case key::kDigit8:
      if (topLeft) return LineMove{box.top > 0 ? &box.top : nullptr, -cell};
      return LineMove{box.top + cell < box.bottom ? &box.bottom : nullptr, -cell};
    default:
      return std::nullopt;
  }
}

}  // namespace

void DrawCropBox(Screen& screen, const CropBox& box, int colour) {
  screen.DrawBox(box.left, box.top, box.right, box.bottom, colour);
}

CropBox PlaceCropLines(Editor& editor) {
  Screen& screen = editor.pc.screen();
  CropMode mode = CropMode::TopLeft;
  ShowModePanel(screen, mode);
  CropBox box{0, kTabletRight, 0, kTabletBottom};
  DrawCropBox(screen, box, kCropBoxColour);

  for (;;) {
    const KeyCode key = GetKeyCode(editor.pc);
    if (const std::optional<LineMove> move = ArrowMove(box, mode, key)) {
      if (move->line != nullptr) {
        // Grey first at the old place, so the grid shows again where the
        // line was, then yellow where it now is.
        DrawCropBox(screen, box, kGridColour);
        *move->line += move->step;
        DrawCropBox(screen, box, kCropBoxColour);
      }
    } else if (key == key::kSpace) {
      mode = mode == CropMode::TopLeft ? CropMode::BottomRight : CropMode::TopLeft;
      ShowModePanel(screen, mode);
    } else if (key == key::kF1) {
      ShowHelpUntilEscape(editor.pc, kCropHelpPanel, kMenuTextColour, [&] { ShowModePanel(screen, mode); });
    } else if (key == key::kEscape) {
      return box;
    } else {
      editor.pc.Beep();
    }
  }
}

}  // namespace pm
