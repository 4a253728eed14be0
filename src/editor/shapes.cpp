#include "editor/shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pm {

CellBox BoxBetween(CellPosition a, CellPosition b) {
  return {{std::min(a.column, b.column), std::min(a.row, b.row)},
          {std::max(a.column, b.column), std::max(a.row, b.row)}};
}

std::vector<CellPosition> LineCells(CellPosition from, CellPosition to) {
  const int dx = std::abs(to.column - from.column), stepX = from.column < to.column ? 1 : -1;
  const int dy = -std::abs(to.row - from.row), stepY = from.row < to.row ? 1 : -1;
  // The error term is dx + dy for the cell drawn; each step takes whichever
  // moves (or both) keep the next cell nearest the ideal line.
  int error = dx + dy;
  std::vector<CellPosition> cells;
  CellPosition at = from;
  for (;;) {
    cells.push_back(at);
    if (at == to) return cells;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.column += stepX;
    }
    if (twice <= dx) {
      error += dx;
      at.row += stepY;
    }
  }
}

std::vector<CellPosition> BoxOutlineCells(const CellBox& box) {
  std::vector<CellPosition> cells;
  for (int row = box.first.row; row <= box.last.row; ++row) {
    for (int column = box.first.column; column <= box.last.column; ++column) {
      const bool edge =
          row == box.first.row || row == box.last.row || column == box.first.column || column == box.last.column;
      if (edge) cells.push_back({column, row});
    }
  }
  return cells;
}

std::vector<CellPosition> FilledBoxCells(const CellBox& box) {
  std::vector<CellPosition> cells;
  for (int row = box.first.row; row <= box.last.row; ++row) {
    for (int column = box.first.column; column <= box.last.column; ++column) cells.push_back({column, row});
  }
  return cells;
}

std::vector<CellPosition> EllipseCells(const CellBox& box) {
  if (box.Width() == 1 || box.Height() == 1) return FilledBoxCells(box);
  // Half-cell units: the radii are a = w - 1 and b = h - 1, the centre lies
  // at (2 first + a, 2 first + b), and a quarter's points (x, y) have the
  // parity of a and b so that centre +- x is always a whole cell.
  const std::int64_t a = box.Width() - 1, b = box.Height() - 1;
  const std::int64_t centreX = 2 * box.first.column + a, centreY = 2 * box.first.row + b;
  const auto outside = [a, b](std::int64_t x, std::int64_t y) { return b * b * x * x + a * a * y * y - a * a * b * b; };
  std::vector<bool> taken(static_cast<std::size_t>(box.Width() * box.Height()), false);
  std::vector<CellPosition> cells;
  const auto put = [&](std::int64_t x, std::int64_t y) {
    for (const std::int64_t sx : {-x, x}) {
      for (const std::int64_t sy : {-y, y}) {
        const CellPosition cell{static_cast<int>((centreX + sx) / 2), static_cast<int>((centreY + sy) / 2)};
        const auto index =
            static_cast<std::size_t>((cell.row - box.first.row) * box.Width() + (cell.column - box.first.column));
        if (taken[index]) continue;
        taken[index] = true;
        cells.push_back(cell);
      }
    }
  };
  std::int64_t x = a % 2, y = b;
  // Where the curve is flatter than a diagonal, one column at a time: the
  // next column's cell stays in the row or drops one, whichever side of the
  // curve the point halfway between them falls.
  while (x <= a && b * b * x < a * a * y) {
    put(x, y);
    if (outside(x + 2, y - 1) > 0) y -= 2;
    x += 2;
  }
  // Where it is steeper, one row at a time towards the middle row.
  while (y >= b % 2 && x <= a) {
    put(x, y);
    if (outside(x + 1, y - 2) < 0) x += 2;
    y -= 2;
  }
  return cells;
}

}  // namespace pm
