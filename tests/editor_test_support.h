// Helpers shared by the editor's scripted-run tests: script snippets that
// reach a state the way a user would, and checks of what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/screen.h"
#include "support/page_text.h"

namespace pm::test {

inline constexpr int kCrosshairColour = 7;

// `token` n times, separated by spaces.
inline std::string Repeat(std::string_view token, int n) {
  std::string script;
  for (int i = 0; i < n; ++i) {
    script += std::string(token) + " ";
  }
  return script;
}

// F2, Down as often as it takes from colour 0, Escape: the current colour
// becomes `colour` (the chooser steps 0, 1, ..., 15 with Down).
inline std::string ChooseColourScript(int colour, int from = 0) {
  return "F2 " + Repeat("Down", (colour - from + 16) % 16) + "Esc ";
}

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

}  // namespace pm::test
