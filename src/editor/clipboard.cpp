/*
 * Turns a box of cells into a clipboard, and a box or clipboard into a list of cell writes. The
 * drawing is not changed here: the writes go back to the caller.
 */
#include "editor/clipboard.h"

#include <algorithm>

#include "editor/work_area.h"

namespace pm {

Clipboard CopyBox(const Drawing& drawing, const CellBox& box) {
  Clipboard copied;
  copied.width = box.Width();
  copied.height = box.Height();
  for (int row = box.first.row; row <= box.last.row; ++row) {
    for (int column = box.first.column; column <= box.last.column; ++column) {
      copied.colours.push_back(drawing.At(column, row));
    }
  }
  return copied;
}

std::vector<CellWrite> CutWrites(const CellBox& box, int backgroundColour) {
  std::vector<CellWrite> writes;
  for (int row = box.first.row; row <= box.last.row; ++row) {
    for (int column = box.first.column; column <= box.last.column; ++column) {
      writes.push_back({{column, row}, backgroundColour});
    }
  }
  return writes;
}

std::vector<CellWrite> PasteWrites(const Clipboard& clipboard, CellPosition at, bool transparent,
                                   int backgroundColour) {
  std::vector<CellWrite> writes;
  // With the corner two columns from the right edge, a box five wide gives two columns.
  const int width = std::min(clipboard.width, kTabletColumns - at.column);
  const int height = std::min(clipboard.height, kTabletRows - at.row);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // Rows are as long as the whole clipboard, not the clipped width: five wide, row 1 starts at
      // index 5 even when two columns fit.
      const int colour = clipboard.colours[row * clipboard.width + column];
      if (transparent && colour == backgroundColour) continue;
      writes.push_back({{at.column + column, at.row + row}, colour});
    }
  }
  return writes;
}

}  // namespace pm
