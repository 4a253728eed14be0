/*
 * Reads page 0's image window and both colours into plain values, which settling stores and the
 * unsaved-work check compares against.
 */
#include "editor/drawing_snapshot.h"

#include "editor/editor_state.h"
#include "editor/work_area.h"

namespace pm {

// The window's edges are inclusive, hence the + 1.
static_assert(kSnapshotWidth == kImageRight - kImageLeft + 1 && kSnapshotHeight == kImageBottom - kImageTop + 1);

DrawingSnapshot TakeDrawingSnapshot(const Editor& editor) {
  const Page& page = editor.pc.screen().PageAt(0);
  DrawingSnapshot snapshot;
  for (int y = 0; y < kSnapshotHeight; ++y) {
    for (int x = 0; x < kSnapshotWidth; ++x) {
      // Row by row: x = 3, y = 2 lands at 2 * 40 + 3 = 83.
      snapshot.pixels[y * kSnapshotWidth + x] = page.At(kImageLeft + x, kImageTop + y);
    }
  }
  snapshot.currentColour = editor.state.currentColour;
  snapshot.backgroundColour = editor.state.backgroundColour;
  return snapshot;
}

void SettleDrawing(Editor& editor) {
  editor.settled = TakeDrawingSnapshot(editor);
  ++editor.settledCount;
}

bool HasUnsettledChanges(const Editor& editor) {
  // A cleared flag decides alone, even if the pixels match again.
  if (editor.state.imageSaved == 0) return true;
  const DrawingSnapshot now = TakeDrawingSnapshot(editor);
  return now.pixels != editor.settled.pixels || now.backgroundColour != editor.settled.backgroundColour;
}

}  // namespace pm
