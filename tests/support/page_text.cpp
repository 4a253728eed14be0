/*
 * Reads text back from page pixels by comparison: ReadCells tries character codes on each cell
 * until CellShows finds one whose glyph matches pixel for pixel.
 */
#include "support/page_text.h"

#include "platform/font.h"

namespace pm::test {

bool CellShows(const Page& page, int row, int column, std::uint8_t code, int colour) {
  const Glyph& glyph = Cp437Glyphs()[code];
  // Rows and columns count from 1, so row 23, column 1 starts at pixel (0, 308).
  const int left = (column - 1) * kCellWidth, top = (row - 1) * kCellHeight;
  for (int line = 0; line < kCellHeight; ++line) {
    for (int x = 0; x < kCellWidth; ++x) {
      // Bit 0x80 is the glyph line's leftmost pixel.
      const int expected = (glyph[line] & (0x80 >> x)) ? colour : 0;
      if (page.At(left + x, top + line) != expected) return false;
    }
  }
  return true;
}

std::string ReadCells(const Page& page, int row, int column, int length, int colour) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    char found = '\0';
    // The space first, so a blank cell is not read as code 0 or 255.
    for (int n = 0; n < 256; ++n) {
      const auto code = static_cast<std::uint8_t>((n + ' ') % 256);
      if (CellShows(page, row, column + i, code, colour)) {
        found = static_cast<char>(code);
        break;
      }
    }
    text.push_back(found);
  }
  return text;
}

}  // namespace pm::test
