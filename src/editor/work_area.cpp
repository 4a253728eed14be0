/*
 * Draws the fixed layout of the editing screen: grid and frames as pixel lines, labels and panel
 * border as text. ComposePanelFrameLines has to run before DrawPanelFrame, which prints the
 * strings it leaves in editor.frame. DrawWorkArea and ClearDrawing share the grid drawing, since
 * emptying the tablet wipes the inner grid lines.
 */
#include "editor/work_area.h"

#include <string>

#include "editor/panels.h"

namespace pm {

namespace {

// Code page 437 double-line box characters.
constexpr char kBoxTopLeft = static_cast<char>(201);
constexpr char kBoxTopRight = static_cast<char>(187);
constexpr char kBoxBottomLeft = static_cast<char>(200);
constexpr char kBoxBottomRight = static_cast<char>(188);
constexpr char kBoxTeeLeft = static_cast<char>(204);
constexpr char kBoxTeeRight = static_cast<char>(185);
constexpr char kBoxHorizontal = static_cast<char>(205);
constexpr char kBoxVertical = static_cast<char>(186);

// With a corner or tee at either end a frame line is 19 characters, exactly columns 62 to 80;
// change this together with the two columns below.
constexpr int kPanelInnerWidth = 17;
constexpr int kPanelLeftColumn = 62;
constexpr int kPanelRightColumn = 80;
constexpr int kPanelTopRow = 1;
constexpr int kPanelDividerRow = 3;
constexpr int kPanelBottomRow = 15;

// The frames sit one pixel outside the interiors they enclose.
constexpr int kImageFrameLeft = kImageLeft - 1, kImageFrameTop = kImageTop - 1;
// For the image window's interior, 426..465 by 21..50, the frame runs from (425, 20) to (466, 51),
// so filling the interior leaves it standing.
constexpr int kImageFrameRight = kImageRight + 1, kImageFrameBottom = kImageBottom + 1;
constexpr int kColourFrameLeft = kColourBoxLeft - 1, kColourFrameTop = kColourBoxTop - 1;
constexpr int kColourFrameRight = kColourBoxRight + 1, kColourFrameBottom = kColourBoxBottom + 1;

std::string FrameLine(char left, char right) { return left + std::string(kPanelInnerWidth, kBoxHorizontal) + right; }

void DrawGridLines(Screen& screen) {
  // One line more than there are columns, to close the last cell: 41 lines, at x = 0 to 400.
  for (int i = 0; i <= kTabletColumns; ++i) {
    const int x = i * kTabletCellPitch;
    screen.DrawLine(x, 0, x, kTabletBottom, kGridColour);
  }
  for (int j = 0; j <= kTabletRows; ++j) {
    const int y = j * kTabletCellPitch;
    screen.DrawLine(0, y, kTabletRight, y, kGridColour);
  }
}

void DrawPanelSides(Screen& screen, int row) {
  const std::string side(1, kBoxVertical);
  PrintAt(screen, row, kPanelLeftColumn, side, false);
  PrintAt(screen, row, kPanelRightColumn, side, false);
}

}  // namespace

void ComposePanelFrameLines(Editor& editor) {
  editor.frame.panelTopBorder = FrameLine(kBoxTopLeft, kBoxTopRight);
  editor.frame.panelDivider = FrameLine(kBoxTeeLeft, kBoxTeeRight);
  editor.frame.panelBottomBorder = FrameLine(kBoxBottomLeft, kBoxBottomRight);
}

void DrawWorkArea(Editor& editor) {
  Screen& screen = editor.pc.screen();
  screen.SetTextColour(kGridColour);
  DrawGridLines(screen);
  screen.DrawBox(kImageFrameLeft, kImageFrameTop, kImageFrameRight, kImageFrameBottom, kGridColour);
  screen.DrawBox(kColourFrameLeft, kColourFrameTop, kColourFrameRight, kColourFrameBottom, kGridColour);
  PrintAt(screen, 1, 54, "Image");
  PrintAt(screen, 5, 53, "Current");
  PrintAt(screen, 6, 54, "Color");
}

// Works on the screen alone and records no step in the history; a caller that wants the clearing
// undoable has to see to that itself.
void ClearDrawing(Editor& editor) {
  Screen& screen = editor.pc.screen();
  const int background = editor.state.backgroundColour;
  // The fill takes the inner grid lines with it; they are drawn again below.
  screen.FillBox(1, 1, kTabletRight - 1, kTabletBottom - 1, background);
  screen.SetTextColour(kGridColour);
  DrawGridLines(screen);
  // The tablet and the image window must show the same drawing, so both are emptied in the same
  // colour.
  screen.FillBox(kImageLeft, kImageTop, kImageRight, kImageBottom, background);
}

void DrawPanelFrame(Editor& editor) {
  Screen& screen = editor.pc.screen();
  screen.SetTextColour(kPanelTitleColour);
  PrintAt(screen, kPanelTopRow, kPanelLeftColumn, editor.frame.panelTopBorder);
  DrawPanelSides(screen, kPanelTitleRow);
  PrintAt(screen, kPanelDividerRow, kPanelLeftColumn, editor.frame.panelDivider);
  for (int row = kPanelFirstLineRow; row <= kPanelLastLineRow; ++row) {
    DrawPanelSides(screen, row);
  }
  PrintAt(screen, kPanelBottomRow, kPanelLeftColumn, editor.frame.panelBottomBorder);
}

}  // namespace pm
