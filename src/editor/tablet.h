// The drawing lives on the screen in two places kept in step: the tablet's
// 9 x 9 cells and the image window's pixels, one per cell.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Fills the interior of the cell with origin (x, y), its grid lines untouched.
void FillCell(Screen& screen, int x, int y, int colour);

// The image-window pixel of the cell with origin (x, y) becomes the current
// colour, and the drawing counts as unsaved. The caller has filled the cell.
void MirrorCellToImage(Editor& editor, int x, int y);
// The current colour becomes the background colour; every cell and every
// image-window pixel that showed the old background is repainted.
void ApplyBackgroundColour(Editor& editor);
// Paints every tablet cell with the colour of its image-window pixel, the
// grid lines untouched (loading and character entry rebuild the tablet so).
void PaintTabletFromImageWindow(Editor& editor);

}  // namespace pm
