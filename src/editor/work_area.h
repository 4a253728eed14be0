// The fixed parts of the editing screen: the tablet grid, the frames and
// labels of the image window and the current-colour box, the help panel's
// double-line frame; and emptying the drawing.
#pragma once

#include "editor/editor_state.h"
#include "files/formats/drawing.h"

namespace pm {

constexpr int kGridColour = 7;
constexpr int kTabletCellPitch = 10;
// A cell's interior between the grid lines: 9 x 9 pixels from its origin.
constexpr int kCellInterior = kTabletCellPitch - 1;
// One cell per pixel of the drawing.
constexpr int kTabletColumns = kDrawingWidth;
constexpr int kTabletRows = kDrawingHeight;
constexpr int kTabletRight = kTabletColumns * kTabletCellPitch;  // x of the last vertical grid line
constexpr int kTabletBottom = kTabletRows * kTabletCellPitch;    // y of the last horizontal grid line
constexpr int kLastCellX = kTabletRight - kTabletCellPitch + 1;
constexpr int kLastCellY = kTabletBottom - kTabletCellPitch + 1;
static_assert(kTabletRight == 400 && kTabletBottom == 300 && kLastCellX == 391 && kLastCellY == 291);
// The image window's interior: the drawing at true size, one pixel per cell.
constexpr int kImageLeft = 426, kImageTop = 21;
constexpr int kImageRight = kImageLeft + kDrawingWidth - 1, kImageBottom = kImageTop + kDrawingHeight - 1;
static_assert(kImageRight == 465 && kImageBottom == 50);
// The current-colour box's interior.
constexpr int kColourBoxLeft = 426, kColourBoxTop = 86, kColourBoxRight = 465, kColourBoxBottom = 105;

// Composes panelTopBorder, panelDivider and panelBottomBorder into editor.frame.
void ComposePanelFrameLines(Editor& editor);
// Leaves the text colour at 7.
void DrawWorkArea(Editor& editor);
// Every cell and the image window in the background colour, the grid drawn
// again. Changes no field of the state; leaves the text colour at 7.
void ClearDrawing(Editor& editor);
// Leaves the text colour at 4.
void DrawPanelFrame(Editor& editor);

}  // namespace pm
