// Choosing the current colour (F2) and the background colour (F3) in the mouse
// mode by pointing at a swatch and pressing the right button.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/scripted_run.h"

namespace pm::test {
namespace {

// Pixels of `page` in the rectangle that are not `colour`.
int PixelsNotOfColour(const Page& page, int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += page.At(x, y) != colour;
  }
  return count;
}

struct ChoiceCase {
  const char* name;
  std::string tabletPointer;  // where the pointer is when F2 is pressed
  std::string pointing;       // events before the right click
  int colour;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class MouseColourChoice : public testing::TestWithParam<ChoiceCase> {};

// Colour 1 is current on entry. After the choice the left click paints the
// cell (21,11) in the chosen colour.
TEST_P(MouseColourChoice, SwatchUnderThePointerAtTheRightClickBecomesTheCurrentColour) {
  const ChoiceCase& c = GetParam();
  const ScriptedRun run = RunScript("F2 Down Esc F4 move:" + c.tabletPointer + " wait:10 F2 wait:10 " + c.pointing +
                                    " wait:10 rclick wait:10 move:25,15 lclick wait:20 F4");
  EXPECT_EQ(run.result.state.currentColour, c.colour);
  EXPECT_EQ(PixelsNotOfColour(run.page0, 426, 86, 465, 105, c.colour), 0) << "current-colour box";
  EXPECT_EQ(PixelsNotOfColour(run.page0, 21, 11, 29, 19, c.colour), 0) << "painted cell";
  EXPECT_EQ(run.page0.At(428, 22), c.colour);
  // Nothing else was painted: the image window is black apart from that cell.
  EXPECT_EQ(PixelsNotOfColour(run.page0, 426, 21, 465, 50, 0), c.colour == 0 ? 0 : 1);
  EXPECT_EQ(run.result.beeps, 0);
}

const ChoiceCase kChoiceCases[] = {
    {"MiddleGridLineBelongsToTheLeftColumn", "25,15", "move:445,190", 4},
    {"RightColumnStartsOnePixelRightOfIt", "25,15", "move:446,190", 12},
    {"BandIncludesTheGridLineBelowIt", "25,15", "move:440,155", 0},
    {"NextBandStartsBelowThatGridLine", "25,15", "move:450,156", 9},
    {"PointerIsHeldInsideTheBlockAtTheBottomRight", "25,15", "move:639,349", 15},
    {"PointerIsHeldInsideTheBlockAtTheTopLeft", "25,15", "move:0,0", 0},
    {"LastPositionBeforeTheClickCounts", "25,15", "move:445,150 wait:10 move:450,220", 15},
    // The driver moves the pointer into the new range at once; a right click
    // straight away takes the swatch it lands on.
    {"ClickAtOnceFromTheTopLeftOfTheTablet", "25,15", "", 0},
    {"ClickAtOnceFromTheBottomRightOfTheTablet", "395,295", "", 7},
    // The choice's own polls swallow keys and left presses: neither the
    // utilities menu opens nor is a cell painted.
    {"KeysAndLeftClicksAreLost", "25,15", "move:446,170 F5 Space lclick F10 ldown wait:5 lup wait:10", 10},
};

INSTANTIATE_TEST_SUITE_P(Mouse, MouseColourChoice, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& tested) {
                           return std::string(tested.param.name);
                         });

// F3: the chosen colour becomes the background. Every cell and image-window
// pixel of the old background takes it; the cell painted before keeps its
// colour; the grid stays grey.
TEST(MouseBackgroundChoice, RepaintsTheOldBackgroundInTheChosenColour) {
  const ScriptedRun run =
      RunScript("F2 Down Esc F4 move:25,15 lclick wait:10 F3 wait:10 move:445,170 wait:10 rclick wait:20 F4");
  const EditorState& state = run.result.state;
  EXPECT_EQ(state.currentColour, 2);
  EXPECT_EQ(state.backgroundColour, 2);
  EXPECT_EQ(run.result.beeps, 0);

  // The keyboard crosshair is XORed back over the top-left cell.
  const auto cellShows = [&](int column, int row, int colour) {
    for (int dy = 0; dy < 9; ++dy) {
      for (int dx = 0; dx < 9; ++dx) {
        const bool crosshair = column == 0 && row == 0 && (dx == 4 || dy == 4);
        if (run.page0.At(10 * column + 1 + dx, 10 * row + 1 + dy) != (crosshair ? colour ^ 7 : colour)) return false;
      }
    }
    return true;
  };
  int wrongCells = 0, wrongImagePixels = 0;
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 40; ++column) {
      const int expected = column == 2 && row == 1 ? 1 : 2;
      wrongImagePixels += run.page0.At(426 + column, 21 + row) != expected;
      wrongCells += !cellShows(column, row, expected);
    }
  }
  EXPECT_EQ(wrongCells, 0);
  EXPECT_EQ(wrongImagePixels, 0);
  for (int i = 0; i <= 40; ++i) EXPECT_EQ(PixelsNotOfColour(run.page0, 10 * i, 0, 10 * i, 300, 7), 0) << "x " << 10 * i;
  for (int j = 0; j <= 30; ++j) EXPECT_EQ(PixelsNotOfColour(run.page0, 0, 10 * j, 400, 10 * j, 7), 0) << "y " << 10 * j;
}

}  // namespace
}  // namespace pm::test
