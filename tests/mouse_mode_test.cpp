// The mouse drawing mode through the whole program: F4 enters it, the script's
// pointer and button events paint, F4 again leaves it.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "support/scripted_run.h"

namespace pm::test {
namespace {

using Cell = std::pair<int, int>;  // a cell origin (x, y): 1, 11, ..., 391 and 1, 11, ..., 291

// F2 Down Esc makes colour 1 current with the keyboard chooser, so painted
// cells show; the mode then runs between its two F4s.
std::string InMode(const std::string& events) { return "F2 Down Esc F4 " + events + " wait:20 F4"; }

bool InCell(const Cell& cell, int x, int y) {
  return x >= cell.first && x <= cell.first + 8 && y >= cell.second && y <= cell.second + 8;
}

bool IsImagePixelOf(const Cell& cell, int x, int y) {
  return x == 426 + (cell.first - 1) / 10 && y == 21 + (cell.second - 1) / 10;
}

// Compares a run with the run that did the same but painted nothing: exactly
// the given cells and their image-window pixels may differ, and there each
// pixel is the old one XOR the colour (the cells were black; where the
// keyboard crosshair crosses one it is XORed over the new colour).
std::string PaintedDifference(const Page& before, const Page& after, const std::set<Cell>& cells, int colour) {
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      bool painted = false;
      for (const Cell& cell : cells) painted = painted || InCell(cell, x, y) || IsImagePixelOf(cell, x, y);
      const int expected = painted ? (before.At(x, y) ^ colour) : before.At(x, y);
      if (after.At(x, y) == expected) continue;
      if (wrong++ == 0) first << "(" << x << "," << y << ") is " << int{after.At(x, y)} << ", expected " << expected;
    }
  }
  if (wrong == 0) return "";
  return first.str() + "; " + std::to_string(wrong) + " pixels wrong";
}

const Page& Unpainted() {
  static const Page page = RunScript(InMode("")).page0;
  return page;
}

struct PaintCase {
  const char* name;
  std::string events;  // inside the mode
  std::set<Cell> painted;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

class MousePainting : public testing::TestWithParam<PaintCase> {};

TEST_P(MousePainting, PaintsExactlyTheCellsUnderThePointerWhileTheButtonIsDown) {
  const PaintCase& c = GetParam();
  const ScriptedRun run = RunScript(InMode(c.events));
  EXPECT_EQ(run.result.exit, ProgramExit::ScriptEnd);
  EXPECT_EQ(PaintedDifference(Unpainted(), run.page0, c.painted, 1), "");
  EXPECT_EQ(run.result.state.imageSaved, c.painted.empty() ? 1 : 0);
  EXPECT_EQ(run.result.beeps, 0);
  // The keyboard crosshair's place is not the mode's business.
  EXPECT_EQ(run.result.state.cursorX, 1);
  EXPECT_EQ(run.result.state.cursorY, 1);
}

const PaintCase kPaintCases[] = {
    {"ClickPaintsTheCellUnderThePointer", "move:25,15 lclick", {{21, 11}}},
    {"PointerOnAGridLineNamesTheCellBelowAndRight", "move:10,20 lclick", {{11, 21}}},
    {"PointerJustBeforeAGridLineNamesTheCellAboveAndLeft", "move:19,29 lclick", {{11, 21}}},
    {"LowestHotSpotIsTheTopLeftCell", "move:5,5 lclick", {{1, 1}}},
    {"HighestHotSpotIsTheBottomRightCell", "move:395,295 lclick", {{391, 291}}},
    {"MovesPastTheTopLeftAreHeldOnTheTablet", "move:0,0 lclick", {{1, 1}}},
    {"MovesPastTheBottomRightAreHeldOnTheTablet", "move:639,349 lclick", {{391, 291}}},
    {"MovesPastTheRightEdgeKeepTheRow", "move:500,150 lclick", {{391, 151}}},
    {"DragPaintsEveryCellItIsSampledIn",
     "move:15,15 ldown wait:20 move:25,15 wait:20 move:35,25 wait:20 lup",
     {{11, 11}, {21, 11}, {31, 21}}},
    {"DragSkipsTheCellsItJumpsOver", "move:15,15 ldown wait:20 move:45,15 wait:20 lup", {{11, 11}, {41, 11}}},
    {"HeldRightButtonKeepsPaintingAfterTheLeftIsReleased",
     "move:15,15 ldown wait:5 rdown wait:5 lup wait:20 move:45,15 wait:20 rup wait:20 move:75,15",
     {{11, 11}, {41, 11}}},
    {"RightClickAloneDoesNotPaint", "move:25,15 rclick", {}},
    // Presses made while nothing polls the mouse are counted by the driver and
    // seen by the first poll afterwards.
    {"ClickDuringTheHelpPanelPaintsOnceItCloses", "F1 wait:10 move:25,15 lclick Esc", {{21, 11}}},
    {"HelpPanelDropsEveryKeyButEscape", "F1 wait:10 F2 F5 Space move:25,15 lclick Esc", {{21, 11}}},
    {"TwoClicksInOnePollPaintNothing", "F1 wait:10 move:25,15 lclick lclick Esc", {}},
    {"ThreeClicksInOnePollPaintNothing", "F1 wait:10 move:25,15 lclick lclick lclick Esc", {}},
    {"ClickDuringTheUtilitiesMenuPaintsOnceItCloses", "F5 wait:10 move:35,45 lclick Esc", {{31, 41}}},
    {"TwoClicksDuringTheUtilitiesMenuPaintNothing", "F5 wait:10 move:35,45 lclick lclick Esc", {}},
};

INSTANTIATE_TEST_SUITE_P(Mouse, MousePainting, testing::ValuesIn(kPaintCases),
                         [](const testing::TestParamInfo<PaintCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST(MouseMode, KeysItDoesNotUseDoNothingAndMakeNoSound) {
  const ScriptedRun run =
      RunScript(InMode("Space Enter Esc Up Down Left Right Home Del Tab \"a6\" F6 F7 F8 F9 F11 F12 ext:30"));
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_EQ(PaintedDifference(Unpainted(), run.page0, {}, 1), "");
  EXPECT_EQ(run.result.state.cursorX, 1);
  EXPECT_EQ(run.result.state.cursorY, 1);
  EXPECT_EQ(run.result.state.imageSaved, 1);
}

// The Right after the mode is the main loop's: it moves the crosshair only if
// the mode has really ended.
TEST(MouseMode, F4RightAfterAClickStillPaintsAndLeavesTheMode) {
  const ScriptedRun run = RunScript("F2 Down Esc F4 move:25,15 lclick F4 Right");
  EXPECT_EQ(run.result.state.cursorX, 11);
  EXPECT_EQ(run.page0.At(21, 11), 1);
  EXPECT_EQ(run.page0.At(428, 22), 1);
  EXPECT_EQ(run.result.beeps, 0);
}

// A click or press that ends the script is still handled, whichever read of
// the mode's poll it falls on: the run does not end while the mode has a
// press to read.
TEST(MouseMode, AClickOrPressAtTheVeryEndOfTheScriptPaints) {
  for (const char* button : {"lclick", "ldown"}) {
    for (int waitMs = 15; waitMs <= 26; ++waitMs) {
      const std::string script = "F2 Down Esc F4 wait:" + std::to_string(waitMs) + " move:15,15 " + std::string(button);
      SCOPED_TRACE(script);
      const ScriptedRun run = RunScript(script);
      EXPECT_EQ(run.result.exit, ProgramExit::ScriptEnd);
      EXPECT_EQ(run.page0.At(11, 11), 1) << "the cell";
      EXPECT_EQ(run.page0.At(427, 22), 1) << "its image-window pixel";
    }
  }
}

struct ExitCase {
  const char* name;
  std::string script;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class MouseModeSaveExit : public testing::TestWithParam<ExitCase> {};

// The Save/Exit menu returns with quitRequested set; the mode hides its
// pointer at the top of its next pass and the main loop then ends.
TEST_P(MouseModeSaveExit, ExitInTheSaveExitMenuEndsTheModeAndTheProgram) {
  const ScriptedRun run = RunScript(GetParam().script);
  EXPECT_EQ(run.result.exit, ProgramExit::Quit);
  EXPECT_EQ(run.result.state.quitRequested, 1);
  EXPECT_EQ(run.result.beeps, 0);
}

const ExitCase kExitCases[] = {
    {"NothingUnsavedLeavesAtOnce", "F4 F10 F4"},
    {"UnsavedLeavesAfterYes", "F4 move:25,15 lclick wait:20 F10 F4 \"y\""},
};

INSTANTIATE_TEST_SUITE_P(Mouse, MouseModeSaveExit, testing::ValuesIn(kExitCases),
                         [](const testing::TestParamInfo<ExitCase>& tested) { return std::string(tested.param.name); });

// "N" closes the menu and the mode goes on: the click after it still paints.
TEST(MouseModeSaveExit, NoToTheExitQuestionGoesBackToPainting) {
  const ScriptedRun run = RunScript("F2 Down Esc F4 move:25,15 lclick wait:20 F10 F4 \"n\" wait:20 move:35,15 lclick");
  EXPECT_EQ(run.result.exit, ProgramExit::ScriptEnd);
  EXPECT_EQ(run.result.state.quitRequested, 0);
  EXPECT_EQ(run.page0.At(31, 11), 1);
  EXPECT_EQ(run.page0.At(429, 22), 1);
}

}  // namespace
}  // namespace pm::test
