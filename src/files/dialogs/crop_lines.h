// The crop lines: a yellow box laid over the tablet's grid that marks the
// part of the drawing a save keeps. The top and left lines move as one pair,
// the bottom and right lines as the other; Space switches pairs.
#pragma once

#include "editor/editor_state.h"

namespace pm {

constexpr int kCropBoxColour = 14;

// Tablet pixels on grid lines: left < right among 0, 10, ..., 400 and
// top < bottom among 0, 10, ..., 300, always at least one cell apart. The box
// encloses the cells of columns left / 10 .. right / 10 - 1 and rows
// top / 10 .. bottom / 10 - 1.
struct CropBox {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  bool operator==(const CropBox&) const = default;
};

// DrawBox(left, top, right, bottom, colour). Drawn in the grid colour the box
// vanishes, since each of its lines lies on a grid line or the border.
void DrawCropBox(Screen& screen, const CropBox& box, int colour);

// Starts from the whole tablet in the top-and-left mode, lets the user move
// the lines (beeping on keys it does not use; moves past a limit are silently
// ignored), and returns the box when Escape is pressed. The box is still
// drawn in yellow on return; the caller removes it with DrawCropBox(..., 7).
// Leaves the text colour at 7.
CropBox PlaceCropLines(Editor& editor);

}  // namespace pm
