// The fixed parts of the editing screen: the tablet grid, the frames and
// labels of the image window and the current-colour box, the help panel's
// double-line frame; and emptying the drawing.
#pragma once

#include "editor/editor_state.h"

namespace pm {

constexpr int kGridColour = 7;
constexpr int kTabletCellPitch = 10;
// A cell's interior between the grid lines: 9 x 9 pixels from its origin.
constexpr int kCellInterior = kTabletCellPitch - 1;
constexpr int kTabletColumns = 40;
constexpr int kTabletRows = 30;
constexpr int kTabletRight = 400;   // x of the last vertical grid line
constexpr int kTabletBottom = 300;  // y of the last horizontal grid line
constexpr int kLastCellX = 391;
constexpr int kLastCellY = 291;
// The image window's interior: one pixel per tablet cell.
constexpr int kImageLeft = 426, kImageTop = 21, kImageRight = 465, kImageBottom = 50;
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
