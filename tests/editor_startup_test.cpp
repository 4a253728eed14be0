// The screen the editor starts on, the state it starts with, and the refusal
// to run on a display that is not a colour EGA.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/page_checks.h"
#include "support/pixmason_process.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

// Checks the start screen region by region, together with the state and the way the run ends. The
// EditorStartup tests read one shared run of the empty script, so they must leave it unchanged;
// the menu and refusal tests make their own runs because the mouse or the display differs. The
// last tests start the real executable and judge it by its screenshot, report, exit status and
// standard error, and one of them compares its screenshot with the shared page.
constexpr int kGrey = 7, kRed = 4, kYellow = 14;

// Code page 437 double-line box pieces.
constexpr char kTopLeft = static_cast<char>(201), kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200), kBottomRight = static_cast<char>(188);
constexpr char kTeeLeft = static_cast<char>(204), kTeeRight = static_cast<char>(185);
constexpr char kHorizontal = static_cast<char>(205), kVertical = static_cast<char>(186);

// A missing name gives a text of its own, so a failure tells an absent entry from a wrong value.
std::string ReportValue(const BinaryRun& run, const std::string& name) {
  const auto found = run.report.find(name);
  return found == run.report.end() ? "(missing)" : found->second;
}

// One corner or tee, 17 line pieces and another: 19 characters, which fill columns 62 to 80.
std::string PanelLine(char left, char right) { return left + std::string(17, kHorizontal) + right; }

// The run is made once for the suite and dropped at its end. Shown() dereferences it, so it may be
// called only between those two points.
class EditorStartup : public testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = std::make_unique<ScriptedRun>(RunScript("")); }
  static void TearDownTestSuite() { run_.reset(); }
  static const Page& Shown() { return run_->shown; }
  static std::unique_ptr<ScriptedRun> run_;
};
std::unique_ptr<ScriptedRun> EditorStartup::run_;

TEST_F(EditorStartup, StartsOnTheTopLeftCellWithColoursZeroAndNothingChosen) {
  const ProgramResult& result = run_->result;
  // The run ends because the keys run out, not because the editor was asked to quit.
  EXPECT_EQ(result.exit, ProgramExit::ScriptEnd);
  EXPECT_EQ(result.beeps, 0);
  const EditorState& state = result.state;
  EXPECT_EQ(state.cursorX, 1);
  EXPECT_EQ(state.cursorY, 1);
  EXPECT_EQ(state.currentColour, 0);
  EXPECT_EQ(state.backgroundColour, 0);
  // Top and left start above bottom and right, so these limits enclose nothing.
  EXPECT_EQ(state.cropTop, 999);
  EXPECT_EQ(state.cropBottom, 0);
  EXPECT_EQ(state.cropLeft, 999);
  EXPECT_EQ(state.cropRight, 0);
  // A sheet nobody has drawn on counts as saved.
  EXPECT_EQ(state.imageSaved, 1);
  EXPECT_EQ(state.quitRequested, 0);
  EXPECT_EQ(state.mousePresent, 1);
}

TEST_F(EditorStartup, TabletIsAGreyGridOfEmptyCellsWithTheCrosshairTopLeft) {
  const Page& page = Shown();
  // 40 by 30 cells of ten pixels need a closing line too, hence the inclusive limits 400 and 300.
  for (int y = 0; y <= 300; ++y) {
    for (int x = 0; x <= 400; ++x) {
      if (x >= 1 && x <= 9 && y >= 1 && y <= 9) {
        continue;  // the crosshair's cell, checked below
      }
      // Every tenth pixel in either direction is a grid line, so each cell keeps a 9 by 9
      // interior.
      const int expected = (x % 10 == 0 || y % 10 == 0) ? kGrey : 0;
      ASSERT_EQ(page.At(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(ShowsCrosshair(page, 1, 1, 0));
  // Nothing beyond the tablet's outer lines.
  EXPECT_TRUE(FilledWith(page, 401, 0, 415, 300, 0));
  // Text row 24 covers y 322 to 335 and lies in this strip, so the check also shows that there is
  // no frame line while the sheet has one frame.
  EXPECT_TRUE(FilledWith(page, 0, 301, 400, 340, 0));
}

TEST_F(EditorStartup, ImageWindowAndCurrentColourBoxAreFramedAndEmpty) {
  const Page& page = Shown();
  struct Frame {
    int left, top, right, bottom;
  };
  // The corners are inclusive and belong to the frame. Inside the first one x runs from 426 to 465
  // and y from 21 to 50, which is 40 by 30 pixels, one for each cell of the tablet.
  for (const Frame& frame : {Frame{425, 20, 466, 51}, Frame{425, 85, 466, 106}}) {
    SCOPED_TRACE(frame.top);
    EXPECT_TRUE(FilledWith(page, frame.left, frame.top, frame.right, frame.top, kGrey));
    EXPECT_TRUE(FilledWith(page, frame.left, frame.bottom, frame.right, frame.bottom, kGrey));
    EXPECT_TRUE(FilledWith(page, frame.left, frame.top, frame.left, frame.bottom, kGrey));
    EXPECT_TRUE(FilledWith(page, frame.right, frame.top, frame.right, frame.bottom, kGrey));
    EXPECT_TRUE(FilledWith(page, frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1, 0));
  }
  EXPECT_TRUE(ShowsText(page, 1, 54, "Image", kGrey));
  EXPECT_TRUE(ShowsText(page, 5, 53, "Current", kGrey));
  EXPECT_TRUE(ShowsText(page, 6, 54, "Color", kGrey));
}

TEST_F(EditorStartup, SwatchesHoldTheSixteenColoursInTwoColumns) {
  const Page& page = Shown();
  // Three vertical lines enclose two columns, and the nine horizontal ones below enclose eight
  // rows.
  for (int x = 435; x <= 455; x += 10) {
    EXPECT_TRUE(FilledWith(page, x, 145, x, 225, kGrey)) << "vertical line x = " << x;
  }
  for (int y = 145; y <= 225; y += 10) {
    EXPECT_TRUE(FilledWith(page, 435, y, 455, y, kGrey)) << "horizontal line y = " << y;
  }
  for (int colour = 0; colour < 16; ++colour) {
    // Colours 0 to 7 go down the left column and 8 to 15 down the right. Colour 10 is at x0 = 445
    // and y0 = 145 + 10 * 2 = 165.
    const int x0 = colour < 8 ? 435 : 445;
    const int y0 = 145 + 10 * (colour % 8);
    EXPECT_TRUE(FilledWith(page, x0 + 1, y0 + 1, x0 + 9, y0 + 9, colour)) << "swatch " << colour;
  }
  // No marker is left beside the block.
  EXPECT_TRUE(FilledWith(page, 416, 145, 434, 225, 0));
  // The strips on both sides are checked, since either column of swatches could have a marker next
  // to it.
  EXPECT_TRUE(FilledWith(page, 456, 145, 475, 225, 0));
  EXPECT_TRUE(ShowsText(page, 9, 54, "Color", kGrey));
  EXPECT_TRUE(ShowsText(page, 10, 54, "Select", kGrey));
}

TEST_F(EditorStartup, HelpPanelIsFramedInDoubleLinesAndShowsTheMainMenu) {
  const Page& page = Shown();
  EXPECT_TRUE(ShowsText(page, 1, 62, PanelLine(kTopLeft, kTopRight), kRed));
  EXPECT_TRUE(ShowsText(page, 3, 62, PanelLine(kTeeLeft, kTeeRight), kRed));
  EXPECT_TRUE(ShowsText(page, 15, 62, PanelLine(kBottomLeft, kBottomRight), kRed));
  // Row 3 is left out because its ends are tees, already checked as part of the dividing line.
  for (int row : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    EXPECT_TRUE(ShowsText(page, row, 62, std::string(1, kVertical), kRed));
    EXPECT_TRUE(ShowsText(page, row, 80, std::string(1, kVertical), kRed));
  }
  EXPECT_TRUE(ShowsText(page, 2, 63, "      HELP       ", kRed));
  // The first four begin with the code page 437 arrows. The blank after each code also ends the
  // hex escape, which would otherwise take in any hex digit that followed.
  const std::string lines[] = {
      "\x18 Cursor Up      ", "\x19 Cursor Down    ", "\x1b Cursor Left    ", "\x1a Cursor Right   ",
      "Space Bar Pix On ",    "<F1> Help        ",    "<F2> Change Color",    "<F3> Change BkGrd",
  };
  // Only rows 4 to 11 are checked here; rows 12 to 14 depend on the mouse and have their own test.
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(ShowsText(page, 4 + i, 63, lines[i], kYellow));
  }
}

// The last three menu rows as they should read with or without a mouse.
struct MenuEnd {
  bool mouse;
  const char* row12;
  const char* row13;
  const char* row14;
};

void PrintTo(const MenuEnd& c, std::ostream* os) { *os << (c.mouse ? "with a mouse" : "without a mouse"); }

class MainMenuEnd : public testing::TestWithParam<MenuEnd> {};

TEST_P(MainMenuEnd, ShowsF4OnlyWithAMouse) {
  const MenuEnd& c = GetParam();
  const ScriptedRun run = RunScript("", {.mouse = c.mouse});
  EXPECT_EQ(run.result.state.mousePresent, c.mouse ? 1 : 0);
  EXPECT_TRUE(ShowsText(run.shown, 12, 63, c.row12, kYellow));
  EXPECT_TRUE(ShowsText(run.shown, 13, 63, c.row13, kYellow));
  EXPECT_TRUE(ShowsText(run.shown, 14, 63, c.row14, kYellow));
}

// Without a mouse the F5 and F10 lines each move up a row, and the last row must be 17 blanks
// rather than a leftover line.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutMouse, MainMenuEnd,
                         testing::Values(MenuEnd{true, "<F4> Toggle Mouse", "<F5> Utilities   ", "<F10> Save / Exit"},
                                         MenuEnd{false, "<F5> Utilities   ", "<F10> Save / Exit",
                                                 "                 "}));

// The pixels are counted while their colours are checked, so that an empty box, which has no wrong
// colour in it, cannot pass.
TEST_F(EditorStartup, LogoStaysInsideItsBoxWithLettersThatDoNotOverlap) {
  const Page& page = Shown();
  int strokes = 0, edges = 0;
  for (int y = 240; y <= 270; ++y) {
    for (int x = 500; x <= 597; ++x) {
      const int colour = page.At(x, y);
      // Overlapping letters would XOR into other colours.
      ASSERT_TRUE(colour == 0 || colour == 7 || colour == 9) << "at (" << x << ", " << y << "): " << colour;
      strokes += colour == 9;
      edges += colour == 7;
    }
  }
  // These are lower limits only; the exact shapes are left to the tests of the single letters.
  EXPECT_GT(strokes, 200);
  EXPECT_GT(edges, 200);
  // Each word stands on its baseline and reaches up to the initial's top.
  for (int y : {240, 252, 258, 270}) {
    // One pixel that is not black is enough. Rows 240 to 252 and 258 to 270 are 13 high each, the
    // height of an initial.
    bool any = false;
    for (int x = 500; x <= 597; ++x) {
      any = any || page.At(x, y) != 0;
    }
    EXPECT_TRUE(any) << "row " << y << " of the logo is empty";
  }
  // Around the box, up to the panel above and the credit lines below, all is black.
  for (int y = 226; y <= 279; ++y) {
    // The area starts right of the swatches' strip, which ends at x 475, and runs to the screen's
    // edge.
    for (int x = 476; x <= 639; ++x) {
      const bool inBox = x >= 500 && x <= 597 && y >= 240 && y <= 270;
      if (!inBox) {
        ASSERT_EQ(page.At(x, y), 0) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(EditorStartup, VersionReadsOnePointTwoInRed) {
  const Page& page = Shown();
  // With its trailing blank this text fills columns 64 to 71, which leaves column 72 for the first
  // digit, 73 for the point and 74 for the second.
  EXPECT_TRUE(ShowsText(page, 23, 64, "Version ", kRed));
  EXPECT_TRUE(ShowsText(page, 23, 73, ".", kRed));
  // The digits are sprites in the text line: column 72 and column 74.
  struct Digit {
    int x;
    std::vector<std::string> picture;
  };
  // Column 72 starts at x 568, so the narrower 1 stands two pixels in; column 74 starts at 584,
  // where the 2 begins.
  const Digit digits[] = {
      {570, {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"}},
      {584, {".#####.", "##...##", ".....##", "....##.", "...##..", "..##...", ".##....", "##...##", "#######"}},
  };
  for (const Digit& digit : digits) {
    for (int row = 0; row < 9; ++row) {
      // The width comes from the picture, because the two digits are six and seven pixels wide.
      for (int i = 0; i < static_cast<int>(digit.picture[row].size()); ++i) {
        const int expected = digit.picture[row][i] == '#' ? kRed : 0;
        // Text row 23 starts at y 308, so the digits begin two pixels below its top.
        EXPECT_EQ(page.At(digit.x + i, 310 + row), expected)
            << "digit at x " << digit.x << ", pixel " << i << " of row " << row;
      }
    }
  }
}

// A display the editor must turn down, and the name its test goes by.
struct Refusal {
  DisplayKind display;
  const char* name;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusedDisplay : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedDisplay, PrintsTwoMessagesInTextModeAndNothingElse) {
  // The keys would draw and change the colour if the editor ran, so they show that nothing is read
  // after a refusal.
  const ScriptedRun run = RunScript("Space F2 Down Esc", {.display = GetParam().display});
  EXPECT_EQ(run.result.exit, ProgramExit::Refused);
  EXPECT_EQ(run.result.beeps, 0);
  // The mouse driver was never asked.
  EXPECT_EQ(run.result.state.mousePresent, 0);
  // A fresh screen that is never switched to graphics serves as the model. Comparing whole pages
  // proves that nothing else was printed.
  Screen expected;
  expected.Locate(10, 10);
  expected.PrintText("********  Program Terminated  **********", true);
  expected.Locate(11, 10);
  expected.PrintText("********   NOT EGA DISPLAY    **********", true);
  EXPECT_TRUE(SamePage(run.shown, expected.ShownPage()));
}

// The names become part of the test names, where letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(MonoAndNone, RefusedDisplay,
                         testing::Values(Refusal{DisplayKind::MonoEga, "mono"}, Refusal{DisplayKind::None, "none"}),
                         [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// The real executable: its screenshot is the page the in-process run shows,
// and its report and exit status say how the run ended.
TEST_F(EditorStartup, ExecutableShowsTheSameStartScreenAndReportsTheStartState) {
  const BinaryRun binary = RunPixmason("", "", "editor_startup");
  EXPECT_EQ(binary.exitStatus, 0);
  // The screenshot is compared only if there is one, so its absence is reported as such.
  ASSERT_TRUE(binary.haveShot);
  EXPECT_TRUE(SamePage(binary.shot, Shown()));
  // The report holds text, so numbers are compared as strings.
  const std::pair<const char*, const char*> expected[] = {
      {"exit", "script-end"},    {"beeps", "0"},      {"cursorX", "1"},      {"cursorY", "1"},   {"currentColour", "0"},
      {"backgroundColour", "0"}, {"imageSaved", "1"}, {"mousePresent", "1"}, {"cropTop", "999"}, {"cropRight", "0"},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(ReportValue(binary, name), value) << name;
  }
}

// The same check as in process, made through the command-line option.
TEST(EditorExecutable, WithoutAMouseTheMenuMovesUp) {
  const BinaryRun binary = RunPixmason("", "--no-mouse", "editor_no_mouse");
  EXPECT_EQ(binary.exitStatus, 0);
  EXPECT_EQ(ReportValue(binary, "mousePresent"), "0");
  ASSERT_TRUE(binary.haveShot);
  EXPECT_TRUE(ShowsText(binary.shot, 12, 63, "<F5> Utilities   ", kYellow));
  EXPECT_TRUE(ShowsText(binary.shot, 14, 63, "                 ", kYellow));
}

TEST(EditorExecutable, RefusesAMonochromeDisplayOnStandardErrorToo) {
  const BinaryRun binary = RunPixmason("Space", "--display mono", "editor_mono");
  // Any status but 0 will do; the report says why the run ended.
  EXPECT_NE(binary.exitStatus, 0);
  EXPECT_EQ(ReportValue(binary, "exit"), "refused");
  EXPECT_EQ(ReportValue(binary, "beeps"), "0");
  // Each message has to end its line, so the newline is part of the text searched for.
  EXPECT_NE(binary.standardError.find("********  Program Terminated  **********\n"), std::string::npos);
  EXPECT_NE(binary.standardError.find("********   NOT EGA DISPLAY    **********\n"), std::string::npos);
}

}  // namespace
}  // namespace pm::test
