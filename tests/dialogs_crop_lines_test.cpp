// The crop lines, driven through the whole program: F10 F2 starts them and
// Escape accepts the box. Option D then saves nothing, but the crop fields
// in the run's state still show which rectangle the box enclosed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_script.h"
#include "support/panel_text.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/shot_reader.h"

namespace pm::test {
namespace {

struct CropCase {
  const char* name;
  std::string keys;  // pressed between F2 and the Escape that accepts the box
  int cropLeft, cropRight, cropTop, cropBottom;
  int beeps;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

class CropLinesMoves : public testing::TestWithParam<CropCase> {};

TEST_P(CropLinesMoves, GiveTheRectangleTheBoxEncloses) {
  const CropCase& c = GetParam();
  ScratchDirectory scratch(std::string("crop_") + c.name);
  const ScriptedRun run = RunScript("F10 F2 " + c.keys + " Esc \"D\" Esc", {.directory = scratch.Path()});
  const EditorState& state = run.result.state;
  EXPECT_EQ(run.result.exit, ProgramExit::ScriptEnd);
  EXPECT_EQ(state.cropLeft, c.cropLeft);
  EXPECT_EQ(state.cropRight, c.cropRight);
  EXPECT_EQ(state.cropTop, c.cropTop);
  EXPECT_EQ(state.cropBottom, c.cropBottom);
  EXPECT_EQ(run.result.beeps, c.beeps);
}

// Image-window pixels: the tablet's cell columns 0..39 are x 426..465, its
// rows 0..29 are y 21..50.
const CropCase kCropCases[] = {
    {"EscapeAtOnce", "", 426, 465, 21, 50, 0},
    {"LeftLineStopsOneCellBeforeTheRight", Repeat("Right", 39) + Repeat("Right", 3), 465, 465, 21, 50, 0},
    {"TopLineStopsOneCellAboveTheBottom", Repeat("Down", 35), 426, 465, 50, 50, 0},
    {"TopAndLeftAtTheBorderIgnoreMovesSilently", "Left Up", 426, 465, 21, 50, 0},
    {"BottomAndRightAtTheBorderIgnoreMovesSilently", "Space Down Right", 426, 465, 21, 50, 0},
    {"UpAndLeftMoveBottomAndRightInMode0", "Space Up Left Left", 426, 463, 21, 49, 0},
    {"BottomStopsOneCellBelowTheTop", Repeat("Down", 5) + "Space " + Repeat("Up", 30), 426, 465, 26, 26, 0},
    {"RightStopsOneCellRightOfTheLeft", Repeat("Right", 3) + "Space " + Repeat("Left", 45), 429, 429, 21, 50, 0},
    {"SpaceTwiceMovesTopAndLeftAgain", "Space Space Right Down", 427, 465, 22, 50, 0},
    {"KeypadDigitsMoveLikeArrows", "\"6\" \"2\" Space \"4\" \"8\"", 427, 464, 22, 49, 0},
    {"UnusedKeysBeepAndMoveNothing", "Enter \"x\" F2 F10 Tab", 426, 465, 21, 50, 5},
    {"HelpIgnoresEveryKeyButEscapeSilently", "F1 Right \"x\" Enter Space F1 Esc Right", 427, 465, 21, 50, 0},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, CropLinesMoves, testing::ValuesIn(kCropCases),
                         [](const testing::TestParamInfo<CropCase>& param) { return std::string(param.param.name); });

const std::vector<std::string> kTopLeftPanel = {"      HELP       ",    "\x18 Top Line Up    ", "\x19 Top Line Down  ",
                                                "\x1B Left Line Left ", "\x1A Left Line Right", "                 ",
                                                "<F1> Help        ",    "Hit Space Bar to ",    "toggle Lines to  ",
                                                "Bottom and Right ",    "                 ",    "<ESC> to Exit    "};
const std::vector<std::string> kBottomRightPanel = {
    "      HELP       ",    "\x18 Bottom Line Up ", "\x19 Bottom Line Dwn", "\x1B Right Line Left",
    "\x1A Right Line Rght", "                 ",    "<F1> Help        ",    "Hit Space Bar to ",
    "toggle Lines to  ",    "Top and Left     ",    "                 ",    "<ESC> to Exit    "};
const std::vector<std::string> kCropHelpPanel = {" CROP & SAVE HELP", "Using your arrow ", "keys, position   ",
                                                 "the lines in the ", "Drawing window   ", "around your Image",
                                                 "This will be the ", "portion of the   ", "window that is   ",
                                                 "Saved.           ", "                 ", "<ESC> to Return  "};

// The 16-character texts of the panels leave column 79 as the panel before
// left it; the main menu had blanked it, so it reads as a space here.
TEST(DialogsCropLines, PanelsFollowTheModeAndTheHelpStaysUntilEscape) {
  ScratchDirectory scratch("crop_panels");
  RunScript(
      "F10 F2 shot:mode1.png Space shot:mode0.png F1 shot:help.png \"x\" Right Enter shot:help_kept.png "
      "Esc shot:back.png Space shot:mode1_again.png",
      {.directory = scratch.Path()});
  const struct {
    const char* shot;
    const std::vector<std::string>* panel;
  } shots[] = {{"mode1.png", &kTopLeftPanel},    {"mode0.png", &kBottomRightPanel},
               {"help.png", &kCropHelpPanel},    {"help_kept.png", &kCropHelpPanel},
               {"back.png", &kBottomRightPanel}, {"mode1_again.png", &kTopLeftPanel}};
  for (const auto& s : shots) {
    SCOPED_TRACE(s.shot);
    const Page page = ReadShot(scratch.File(s.shot));
    EXPECT_EQ(PanelRows(page), *s.panel);
  }
}

// The box lies on the grid: yellow where it is, and the grid's grey again
// where a line has moved away.
TEST(DialogsCropLines, BoxIsDrawnOnTheGridLinesAndMovesAlongThem) {
  ScratchDirectory scratch("crop_box");
  RunScript("F10 F2 shot:whole.png Right Down Space Left Up shot:moved.png", {.directory = scratch.Path()});
  const Page whole = ReadShot(scratch.File("whole.png"));
  for (int y = 0; y <= 300; y += 15) {
    EXPECT_EQ(whole.At(0, y), 14) << "left line at y " << y;
    EXPECT_EQ(whole.At(400, y), 14) << "right line at y " << y;
    if (y > 0 && y < 300) {
      EXPECT_EQ(whole.At(10, y), 7) << "grid line at y " << y;
    }
  }
  for (int x = 0; x <= 400; x += 15) {
    EXPECT_EQ(whole.At(x, 0), 14) << "top line at x " << x;
    EXPECT_EQ(whole.At(x, 300), 14) << "bottom line at x " << x;
  }

  // Box (10, 10)-(390, 290) after one step of each line inwards.
  const Page moved = ReadShot(scratch.File("moved.png"));
  EXPECT_EQ(moved.At(0, 150), 7);
  EXPECT_EQ(moved.At(10, 150), 14);
  EXPECT_EQ(moved.At(400, 150), 7);
  EXPECT_EQ(moved.At(390, 150), 14);
  EXPECT_EQ(moved.At(200, 0), 7);
  EXPECT_EQ(moved.At(200, 10), 14);
  EXPECT_EQ(moved.At(200, 300), 7);
  EXPECT_EQ(moved.At(200, 290), 14);
  // The lines end at the box's corners.
  EXPECT_EQ(moved.At(5, 10), 7);
  EXPECT_EQ(moved.At(10, 5), 7);
}

}  // namespace
}  // namespace pm::test
