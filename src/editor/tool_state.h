// What the editing tools keep between keys: the mark, the mirror drawing's
// axis and the clipboard. They belong to the running editor, not to the
// drawing: a load, a clear or an undo leaves them as they are.
#pragma once

#include <cstdint>
#include <vector>

namespace pm {

// A cell of the tablet by its column (0..39) and row (0..29).
struct CellPosition {
  int column = 0;
  int row = 0;
  bool operator==(const CellPosition&) const = default;
};

// The cells from `first` to `last` (both included), with first's column and
// row the smaller ones.
struct CellBox {
  CellPosition first;
  CellPosition last;
  int Width() const { return last.column - first.column + 1; }
  int Height() const { return last.row - first.row + 1; }
};

// The cell the mark was set on; with the crosshair it spans the box of the
// shapes and of copy and cut.
struct Mark {
  bool set = false;
  CellPosition cell;
};

// Mirror drawing left to right: column c's mirror is axisSum - c, so the
// axis lies at column axisSum / 2 (between two columns when axisSum is odd).
struct Symmetry {
  // The tablet's centre line, between columns 19 and 20.
  static constexpr int kCentreAxisSum = 39;
  bool on = false;
  int axisSum = kCentreAxisSum;
};

// A rectangle of the drawing's colours, row after row; empty until the first
// copy.
struct Clipboard {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> colours;
  bool Empty() const { return colours.empty(); }
};

struct DrawingTools {
  Mark mark;
  Symmetry symmetry;
  Clipboard clipboard;
};

}  // namespace pm
