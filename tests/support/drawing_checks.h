// Test support: a drawing as a test expects it, and whether a run's last
// screen shows it: the whole image window, every tablet cell and every grid
// line, with the crosshair and the drawing tools' marks XORed where the test
// says they are. The sprites are written out here, not taken from the
// editor, so a wrong sprite or a trace it leaves is caught too.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/scripted_run.h"

namespace pm::test {

// One colour per cell, row after row.
struct ExpectedDrawing {
  static constexpr int kColumns = 40, kRows = 30;
  std::array<std::uint8_t, kColumns * kRows> cells{};

  static ExpectedDrawing Blank(int colour) {
    ExpectedDrawing d;
    d.cells.fill(static_cast<std::uint8_t>(colour));
    return d;
  }
  static ExpectedDrawing Of(const std::vector<Cell>& painted, int background = 0) {
    ExpectedDrawing d = Blank(background);
    for (const Cell& cell : painted) d.Set(cell.column, cell.row, cell.colour);
    return d;
  }
  int At(int column, int row) const { return cells[row * kColumns + column]; }
  ExpectedDrawing& Set(int column, int row, int colour) {
    cells[row * kColumns + column] = static_cast<std::uint8_t>(colour);
    return *this;
  }
  bool operator==(const ExpectedDrawing& other) const { return cells == other.cells; }
};

// What the drawing tools lay over the tablet: the mark's diagonal cross
// (colour 15 XORed over its cell's 9 x 9 interior) and the mirror axis's sign
// (colour 11 XORed over the nine border pixels y = 0, x = axisX - 4 ..
// axisX + 4).
struct ToolMarks {
  std::optional<std::pair<int, int>> mark;  // column, row
  std::optional<int> axisX;

  static ToolMarks MarkOn(int column, int row) { return {std::pair{column, row}, std::nullopt}; }
  static ToolMarks Axis(int x) { return {std::nullopt, x}; }
};

inline constexpr int kMarkXor = 15, kAxisSignXor = 11;

// Whether the image window shows `expected` pixel for pixel and the tablet
// mirrors it: every cell's interior in its pixel's colour (the crosshair
// XORed over the cell at (cursorX, cursorY), the marks where `marks` says),
// every grid line in colour 7.
inline testing::AssertionResult Shows(const ScriptedRun& run, const ExpectedDrawing& expected,
                                      const ToolMarks& marks = {}) {
  constexpr int kColumns = ExpectedDrawing::kColumns, kRows = ExpectedDrawing::kRows;
  const Page& page = run.shown;
  const int cursorX = run.result.state.cursorX, cursorY = run.result.state.cursorY;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int colour = expected.At(column, row);
      if (ImageWindowPixel(page, column, row) != colour) {
        return testing::AssertionFailure() << "image-window pixel (" << column << ", " << row << ") is "
                                           << ImageWindowPixel(page, column, row) << ", expected " << colour;
      }
      const bool marked = marks.mark && marks.mark->first == column && marks.mark->second == row;
      for (int dy = 0; dy <= 8; ++dy) {
        for (int dx = 0; dx <= 8; ++dx) {
          const int x = 10 * column + 1 + dx, y = 10 * row + 1 + dy;
          const bool onCrosshair = x - dx == cursorX && y - dy == cursorY && (dx == 4 || dy == 4);
          const bool onMark = marked && (dx == dy || dx == 8 - dy);
          int shown = page.At(x, y);
          if (onCrosshair) shown ^= kCrosshairColour;
          if (onMark) shown ^= kMarkXor;
          if (shown != colour) {
            return testing::AssertionFailure() << "tablet cell (" << column << ", " << row << ") shows " << shown
                                               << " at (" << x << ", " << y << "), expected " << colour;
          }
        }
      }
    }
  }
  const auto onSign = [&](int x, int y) {
    return y == 0 && marks.axisX && x >= *marks.axisX - 4 && x <= *marks.axisX + 4;
  };
  for (int i = 0; i <= 400; ++i) {
    for (int line = 0; line <= 400; line += 10) {
      const auto gridFault = [&](int x, int y) {
        const int shown = onSign(x, y) ? page.At(x, y) ^ kAxisSignXor : page.At(x, y);
        return shown != kGridColour;
      };
      if (i <= 300 && gridFault(line, i))
        return testing::AssertionFailure() << "grid at (" << line << ", " << i << ") is " << int{page.At(line, i)};
      if (line <= 300 && gridFault(i, line))
        return testing::AssertionFailure() << "grid at (" << i << ", " << line << ") is " << int{page.At(i, line)};
    }
  }
  return testing::AssertionSuccess();
}

// The drawing the image window shows.
inline ExpectedDrawing Shown(const ScriptedRun& run) {
  ExpectedDrawing d;
  for (int row = 0; row < ExpectedDrawing::kRows; ++row) {
    for (int column = 0; column < ExpectedDrawing::kColumns; ++column) {
      d.Set(column, row, ImageWindowPixel(run.shown, column, row));
    }
  }
  return d;
}

}  // namespace pm::test
