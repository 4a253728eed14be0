// Mirror drawing left to right: while it is on, the space bar, the mouse
// mode's painting, the shapes and the pastes also set each cell's mirror
// image across a vertical axis (tool_state.h's Symmetry).
#pragma once

#include <optional>
#include <span>

#include "editor/drawing_steps.h"
#include "editor/editor_state.h"

namespace pm {

// S: turns mirror drawing on, about the mark's column when a mark is set and
// about the tablet's centre line otherwise, or off again. The axis is fixed
// when S turns it on; moving the mark afterwards does not move it.
void ToggleSymmetry(Editor& editor);

// The tablet x of the axis: the middle of the mark's column, or a grid line.
int AxisX(const Symmetry& symmetry);

// The column that mirrors `column`, when mirror drawing is on and that column
// lies on the tablet; nothing otherwise (a column on the axis is its own).
std::optional<int> MirroredColumn(const Symmetry& symmetry, int column);

// One cell of a tool's change and the colour it takes.
struct CellWrite {
  CellPosition cell;
  int colour;
};

// Applies the writes to the drawing and, with mirror drawing on, their
// mirror images, except where a mirror image falls on a cell the writes set
// themselves: what a paste puts down shows as it was copied.
void ApplyWrites(Drawing& drawing, std::span<const CellWrite> writes, const Symmetry& symmetry);

// The space bar's and the mouse's cell set: fills the cell with origin
// (x, y) in the current colour and mirrors it into the image window, and its
// mirror image too while mirror drawing is on; the two are one step of the
// history.
void PaintCell(Editor& editor, int x, int y);

}  // namespace pm
