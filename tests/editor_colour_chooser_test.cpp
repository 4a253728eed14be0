// The keyboard colour chooser (F2): the arrow marker beside the swatches, its
// moves and wraps, the current-colour box, and the keys it ignores.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

constexpr int kWhite = 15;

// The markers: left of the left column pointing right at it, right of the
// right column pointing left.
const std::vector<std::string> kRightArrow = {"......#...", ".......#..", "........#.", "##########",
                                              "........#.", ".......#..", "......#..."};
const std::vector<std::string> kLeftArrow = {"...#......", "..#.......", ".#........", "##########",
                                             ".#........", "..#.......", "...#......"};

// Where a marker stands now (its middle row is a run of ten white pixels).
std::vector<std::pair<int, int>> MarkerPlaces(const Page& page) {
  std::vector<std::pair<int, int>> places;
  for (int x : {420, 461}) {
    for (int y = 147; y <= 217; y += 10) {
      bool full = true;
      for (int i = 0; i < 10; ++i) {
        full = full && page.At(x + i, y + 3) == kWhite;
      }
      if (full) {
        places.emplace_back(x, y);
      }
    }
  }
  return places;
}

testing::AssertionResult ShowsMarker(const Page& page, int x, int y) {
  const auto& picture = x == 420 ? kRightArrow : kLeftArrow;
  for (int row = 0; row < 7; ++row) {
    for (int i = 0; i < 10; ++i) {
      const int expected = picture[row][i] == '#' ? kWhite : 0;
      if (page.At(x + i, y + row) != expected) {
        return testing::AssertionFailure() << "marker at (" << x << ", " << y << "): pixel (" << x + i << ", "
                                           << y + row << ") is " << int{page.At(x + i, y + row)};
      }
    }
  }
  return testing::AssertionSuccess();
}

struct Step {
  int entryColour;
  std::string keys;
  int markerX, markerY;
  int colour;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const Step& c, std::ostream* os) { *os << c.keys; }

class ChooserStep : public testing::TestWithParam<Step> {};

// The run ends while the chooser still waits for a key, so the marker shows.
TEST_P(ChooserStep, MovesTheMarkerAndTheColourTogether) {
  const Step& step = GetParam();
  const ScriptedRun run = RunScript(ChooseColourScript(step.entryColour) + "F2 " + step.keys);
  EXPECT_EQ(run.result.state.currentColour, step.colour);
  EXPECT_EQ(run.result.beeps, 0);
  const std::vector<std::pair<int, int>> expected = {{step.markerX, step.markerY}};
  EXPECT_EQ(MarkerPlaces(run.shown), expected);
  EXPECT_TRUE(ShowsMarker(run.shown, step.markerX, step.markerY));
  EXPECT_TRUE(FilledWith(run.shown, 426, 86, 465, 105, step.colour));
  // The swatches themselves are never redrawn.
  EXPECT_TRUE(FilledWith(run.shown, 436, 146, 444, 154, 0));
  EXPECT_TRUE(FilledWith(run.shown, 446, 216, 454, 224, 15));
}

INSTANTIATE_TEST_SUITE_P(EntryMovesAndWraps, ChooserStep,
                         testing::Values(Step{0, "", 420, 147, 0}, Step{8, "", 461, 147, 8}, Step{7, "", 420, 217, 7},
                                         Step{7, "Down", 461, 147, 8}, Step{0, "Up", 461, 217, 15},
                                         Step{8, "Left", 420, 147, 0}, Step{8, "Right", 461, 147, 8},
                                         Step{15, "Down", 420, 147, 0}, Step{8, "Up", 420, 217, 7},
                                         Step{3, "Right", 461, 177, 11}, Step{3, "Left", 420, 177, 3},
                                         Step{13, "Left", 420, 197, 5}, Step{0, "\"2\" \"2\" \"6\"", 461, 167, 10},
                                         Step{10, "\"8\" \"4\"", 420, 157, 1}, Step{0, Repeat("Down", 16), 420, 147, 0},
                                         Step{0, Repeat("Up", 9), 420, 217, 7},
                                         Step{4, "F1 Space \"a\" Enter F3", 420, 187, 4}));

TEST(ColourChooser, ShowsItsOwnPanelWhileOpen) {
  const ScriptedRun run = RunScript("F2");
  EXPECT_TRUE(ShowsText(run.shown, 2, 63, "      HELP       ", 4));
  const std::string lines[] = {"\x18 Cursor Up      ", "\x19 Cursor Down    ", "\x1b Cursor Left    ",
                               "\x1a Cursor Right   ", "                 ",    "Use arrow keys to",
                               "   change Color  ",    "                 ",    "                 ",
                               "                 ",    "<ESC> to Return  "};
  for (int i = 0; i < 11; ++i) {
    EXPECT_TRUE(ShowsText(run.shown, 4 + i, 63, lines[i], 14));
  }
  // The crosshair is off the tablet meanwhile.
  EXPECT_TRUE(FilledWith(run.shown, 1, 1, 9, 9, 0));
}

TEST(ColourChooser, EscapeStraightAfterEntryKeepsTheColourAndLeavesNoMarker) {
  const ScriptedRun chosen = RunScript(ChooseColourScript(5));
  const ScriptedRun again = RunScript(ChooseColourScript(5) + "F2 Esc");
  EXPECT_EQ(again.result.state.currentColour, 5);
  EXPECT_EQ(again.result.beeps, 0);
  EXPECT_TRUE(MarkerPlaces(again.shown).empty());
  EXPECT_TRUE(FilledWith(again.shown, 426, 86, 465, 105, 5));
  EXPECT_TRUE(SamePage(again.shown, chosen.shown));
  // Back in the main loop: the menu and the crosshair are shown again.
  EXPECT_TRUE(ShowsText(again.shown, 10, 63, "<F2> Change Color", 14));
  EXPECT_TRUE(ShowsCrosshair(again.shown, 1, 1, 0));
}

TEST(ColourChooser, TheChosenColourIsWhatSpacePaints) {
  const ScriptedRun run = RunScript("F2 Down Right Down Esc Space");
  EXPECT_EQ(run.result.state.currentColour, 10);
  EXPECT_EQ(run.result.state.backgroundColour, 0);
  EXPECT_TRUE(ShowsCrosshair(run.shown, 1, 1, 10));
  EXPECT_EQ(run.shown.At(426, 21), 10);
}

}  // namespace
}  // namespace pm::test
