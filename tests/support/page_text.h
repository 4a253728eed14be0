// Test support: reading back the text grid of a display page. A cell is
// matched against the code page 437 glyphs drawn in the given colour on
// black, so a wrong colour, a stray pixel or a shifted glyph does not match.
#pragma once

#include <string>

#include "platform/screen.h"

namespace pm::test {

// True when the 8 x 14 cell at (row, column) shows exactly `code` in `colour`.
bool CellShows(const Page& page, int row, int column, std::uint8_t code, int colour);

// The characters of `length` cells from (row, column) in `colour`; blank
// cells read as spaces, cells that match no glyph as '\0' (code 0 itself
// is blank and reads as a space).
std::string ReadCells(const Page& page, int row, int column, int length, int colour);

}  // namespace pm::test
