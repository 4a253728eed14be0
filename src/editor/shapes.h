// The cells of the shapes the tools draw: lines, box outlines, filled boxes
// and ellipses inscribed in a box. Pure geometry on tablet cells; the tools
// (tool_commands.h) colour them in.
#pragma once

#include <vector>

#include "editor/tool_state.h"

namespace pm {

// The box whose opposite corners are `a` and `b`, in either order.
CellBox BoxBetween(CellPosition a, CellPosition b);

// Bresenham's line from `from` to `to`, both ends included, in the order
// drawn. Where the ideal line passes exactly between two cells the one
// nearer `to` is taken, so the line from a to b may differ from the line
// from b to a.
std::vector<CellPosition> LineCells(CellPosition from, CellPosition to);
// The cells on the box's edges, each once.
std::vector<CellPosition> BoxOutlineCells(const CellBox& box);
std::vector<CellPosition> FilledBoxCells(const CellBox& box);
// The ellipse that touches the middle of each of the box's edges, by the
// midpoint algorithm: its centre and radii may lie halfway between cells
// (a box of even width or height), so it runs in half-cell units. A box one
// cell high or wide is a line, two cells high or wide two lines. Each cell at
// most once.
std::vector<CellPosition> EllipseCells(const CellBox& box);

}  // namespace pm
