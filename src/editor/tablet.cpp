#include "editor/tablet.h"

#include "editor/drawing_steps.h"
#include "editor/sheet_frames.h"
#include "editor/work_area.h"

namespace pm {

namespace {

constexpr int ImageXOfCell(int x) { return kImageLeft + (x - 1) / kTabletCellPitch; }
constexpr int ImageYOfCell(int y) { return kImageTop + (y - 1) / kTabletCellPitch; }
constexpr int CellXOfImage(int x) { return 1 + kTabletCellPitch * (x - kImageLeft); }
constexpr int CellYOfImage(int y) { return 1 + kTabletCellPitch * (y - kImageTop); }

}  // namespace

void FillCell(Screen& screen, int x, int y, int colour) {
  screen.FillBox(x, y, x + kCellInterior - 1, y + kCellInterior - 1, colour);
}

void MirrorCellToImage(Editor& editor, int x, int y) {
  Screen& screen = editor.pc.screen();
  const int imageX = ImageXOfCell(x), imageY = ImageYOfCell(y);
  const int before = screen.GetPixel(imageX, imageY);
  screen.SetPixel(imageX, imageY, editor.state.currentColour);
  editor.state.imageSaved = 0;
  // A step of its own, or part of the mouse stroke that is open.
  editor.history.Record(Drawing::IndexOf(imageX - kImageLeft, imageY - kImageTop), before, editor.state.currentColour);
}

void ApplyBackgroundColour(Editor& editor) {
  EditorState& state = editor.state;
  if (state.backgroundColour == state.currentColour) {
    return;
  }
  const DrawingChange step(editor);
  const int old = state.backgroundColour;
  state.backgroundColour = state.currentColour;
  Screen& screen = editor.pc.screen();
  // A cell is judged by its top-left interior pixel alone: a cell painted in
  // the old background colour cannot be told from an empty one, so it changes
  // too. The image window is judged pixel by pixel, independently.
  for (int x = 1; x <= kLastCellX; x += kTabletCellPitch) {
    for (int y = 1; y <= kLastCellY; y += kTabletCellPitch) {
      if (screen.GetPixel(x, y) == old) {
        FillCell(screen, x, y, state.backgroundColour);
      }
    }
  }
  for (int x = kImageLeft; x <= kImageRight; ++x) {
    for (int y = kImageTop; y <= kImageBottom; ++y) {
      if (screen.GetPixel(x, y) == old) {
        screen.SetPixel(x, y, state.backgroundColour);
      }
    }
  }
  // The background colour is the whole sheet's.
  ReplaceBackgroundInOtherFrames(editor, old, state.backgroundColour);
}

void PaintTabletFromImageWindow(Editor& editor) {
  Screen& screen = editor.pc.screen();
  for (int x = kImageLeft; x <= kImageRight; ++x) {
    for (int y = kImageTop; y <= kImageBottom; ++y) {
      FillCell(screen, CellXOfImage(x), CellYOfImage(y), screen.GetPixel(x, y));
    }
  }
}

}  // namespace pm
