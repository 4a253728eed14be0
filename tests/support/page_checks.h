// Test support: checks of what a page shows, each naming the first pixel or
// cell that is wrong, for EXPECT_TRUE and EXPECT_EQ.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "support/page_text.h"

namespace pm::test {

inline constexpr int kCrosshairColour = 7;

// Whether the cells of `text` from (row, column) show exactly its glyphs in
// `colour` on black.
inline testing::AssertionResult ShowsText(const Page& page, int row, int column, std::string_view text, int colour) {
  const std::string shown = ReadCells(page, row, column, static_cast<int>(text.size()), colour);
  if (shown == text) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "row " << row << ", column " << column << " shows \"" << shown
                                     << "\" in colour " << colour << ", expected \"" << text << "\"";
}

// Whether the crosshair (a plus sign of colour 7, XORed over the cell) stands
// on the cell with origin (x, y) whose interior is `cellColour`.
inline testing::AssertionResult ShowsCrosshair(const Page& page, int x, int y, int cellColour) {
  for (int dy = 0; dy <= 8; ++dy) {
    for (int dx = 0; dx <= 8; ++dx) {
      const bool onCross = dx == 4 || dy == 4;
      const int expected = onCross ? (cellColour ^ kCrosshairColour) : cellColour;
      if (page.At(x + dx, y + dy) != expected) {
        return testing::AssertionFailure() << "cell (" << x << ", " << y << "): pixel (" << x + dx << ", " << y + dy
                                           << ") is " << int{page.At(x + dx, y + dy)} << ", expected " << expected;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Whether every pixel of the rectangle has `colour`.
inline testing::AssertionResult FilledWith(const Page& page, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (page.At(x, y) != colour) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int{page.At(x, y)} << ", expected " << colour;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Whether the whole page equals `expected`; names the first difference.
inline testing::AssertionResult SamePage(const Page& page, const Page& expected) {
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      if (page.At(x, y) != expected.At(x, y)) {
        return testing::AssertionFailure() << "pages differ first at (" << x << ", " << y << "): " << int{page.At(x, y)}
                                           << " instead of " << int{expected.At(x, y)};
      }
    }
  }
  return testing::AssertionSuccess();
}

// Where two pages' drawings differ (the tablet with its grid, x 0..400 and
// y 0..300, and the image window's interior); empty when they are the same.
inline std::string DrawingDifference(const Page& expected, const Page& actual) {
  int differing = 0;
  std::ostringstream first;
  const auto compare = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (expected.At(x, y) == actual.At(x, y)) continue;
        if (differing++ == 0) {
          first << "pixel (" << x << "," << y << ") is " << int{actual.At(x, y)} << ", expected "
                << int{expected.At(x, y)};
        }
      }
    }
  };
  compare(0, 0, 400, 300);
  compare(426, 21, 465, 50);
  if (differing == 0) return "";
  return first.str() + " (" + std::to_string(differing) + " pixels differ)";
}

// The colour a tablet cell shows, read at its top-left interior pixel, which
// the crosshair never covers.
inline int TabletCell(const Page& page, int column, int row) { return page.At(10 * column + 1, 10 * row + 1); }

inline int ImageWindowPixel(const Page& page, int column, int row) { return page.At(426 + column, 21 + row); }

}  // namespace pm::test
