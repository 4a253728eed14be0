/*
 * Each dot drawn is kept in onionMarks as a cell and an XOR value, and the dots come off by
 * replaying that list, not by comparing frames again. They can therefore still be removed after
 * the drawing, the current frame or the background has changed. The key handler just flips a flag.
 * PutOnOnionSkin adds to the list without clearing it, so TakeOffOnionSkin must come before a
 * second call.
 */
#include "editor/onion_skin.h"

#include "editor/drawing_steps.h"
#include "editor/work_area.h"

namespace pm {

namespace {

// The dot: 3 x 3 pixels in the middle of a cell's 9 x 9 interior.
constexpr int kDotOffset = 3, kDotSize = 3;

void XorDot(Screen& screen, int cell, int value) {
  const int left = 1 + kTabletCellPitch * Drawing::XOf(cell) + kDotOffset;
  const int top = 1 + kTabletCellPitch * Drawing::YOf(cell) + kDotOffset;
  for (int y = top; y < top + kDotSize; ++y) {
    for (int x = left; x < left + kDotSize; ++x) screen.SetPixel(x, y, screen.GetPixel(x, y) ^ value);
  }
}

}  // namespace

std::optional<bool> RunOnionSkinCommand(Editor& editor, KeyCode pressed) {
  if (pressed != 'O' && pressed != 'o') return std::nullopt;
  editor.frameOverlays.onionSkin = !editor.frameOverlays.onionSkin;
  return true;
}

void TakeOffOnionSkin(Editor& editor) {
  std::vector<FrameOverlays::OnionMark>& marks = editor.frameOverlays.onionMarks;
  for (const FrameOverlays::OnionMark& mark : marks) XorDot(editor.pc.screen(), mark.cell, mark.xorValue);
  marks.clear();
}

void PutOnOnionSkin(Editor& editor) {
  FrameOverlays& overlays = editor.frameOverlays;
  if (!overlays.onionSkin || editor.currentFrame == 0) return;
  // The sheet's copy of the current frame can lag behind the screen until StoreCurrentFrame, so
  // the drawing is read afresh.
  const Drawing current = ReadDrawing(editor);
  const Drawing& previous = editor.sheet.Frame(editor.currentFrame - 1);
  const int background = editor.state.backgroundColour;
  for (int cell = 0; cell < kDrawingPixels; ++cell) {
    const int here = current.pixels[static_cast<std::size_t>(cell)];
    const int before = previous.pixels[static_cast<std::size_t>(cell)];
    if (here != background || before == background) continue;
    // Over the empty cell's background colour the XOR shows `before`.
    const int value = background ^ before;
    // With background 1 and a previous pixel of 4 the value is 5: 1 ^ 5 shows 4, and a second
    // pass, 4 ^ 5, brings back 1.
    XorDot(editor.pc.screen(), cell, value);
    overlays.onionMarks.push_back({cell, value});
  }
}

}  // namespace pm
