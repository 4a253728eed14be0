// The main edit loop: key codes, moving the crosshair, setting a cell, the
// keys it does not use, and the F1 help.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

// Plays key scripts through the whole program and checks the state, the beeps and the page that
// come out; only the key-code test calls the conversion functions directly. A script has to hold
// every key that leads to the situation under test, as each run begins at the start screen. The
// crosshair and fill tests take their cases from tables of scripts or colours with the expected
// result. The StartPage tests share two runs of the empty script, one with a mouse and one
// without, and compare later pages with them, so no test may alter those two.
TEST(KeyCode, IsTheFirstByteOfTheKeyStringPlus256TimesTheSecond) {
  struct Case {
    std::string keyString;
    KeyCode code;
  };
  // The two-byte strings need an explicit length, since a plain literal would end at its leading
  // zero byte. "\0M" gives 0 + 256 * 0x4D = 0x4D00. The last case shows that a byte counts as
  // unsigned: 255 must give 0x00FF and not a negative number.
  const Case cases[] = {
      {"a", 0x0061},
      {" ", 0x0020},
      {std::string("\0M", 2), 0x4D00},
      {std::string("\0\x86", 2), 0x8600},
      {std::string("\0;", 2), 0x3B00},
      {"\xff", 0x00FF},
  };
  for (const Case& c : cases) {
    // The message gives the length because the string itself may hold a zero or an unprintable
    // byte.
    EXPECT_EQ(KeyCodeOf(c.keyString), c.code) << "key string of " << c.keyString.size() << " bytes";
  }
  // A keystroke's code is that of its key string.
  for (const KeyStroke key : {OrdinaryKey('a', 30), OrdinaryKey(255), ExtendedKey(scan::kRight), ExtendedKey(0),
                              OrdinaryKey(character::kEnter, scan::kEnter)}) {
    // Written as ints so that a failure shows numbers even for codes that have no printable
    // character.
    EXPECT_EQ(KeyCodeOf(key), KeyCodeOf(KeyString(key))) << int{key.charCode} << "," << int{key.scanCode};
  }
}

// A script and where it leaves the crosshair. The position is the first interior pixel of the
// cell, 10 * column + 1 across and 10 * row + 1 down, so it runs from 1 to 391 and from 1 to 291.
struct Move {
  std::string script;
  int cursorX, cursorY;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const Move& c, std::ostream* os) { *os << c.script; }

class CursorMove : public testing::TestWithParam<Move> {};

// Each script starts from cell (1, 1). The state and the page are checked separately, so a
// crosshair drawn in one place and recorded in another fails.
TEST_P(CursorMove, WrapsWithinItsRowOrColumnAndRedrawsTheCrosshair) {
  const Move& move = GetParam();
  const ScriptedRun run = RunScript(move.script);
  EXPECT_EQ(run.result.state.cursorX, move.cursorX);
  EXPECT_EQ(run.result.state.cursorY, move.cursorY);
  EXPECT_EQ(run.result.beeps, 0);
  // Exactly one crosshair, at the new place; every other cell is empty.
  for (int y = 1; y <= 291; y += 10) {
    // Steps of ten visit each of the 40 by 30 cells once. The assertions stop at the first wrong
    // cell, which keeps one misplaced crosshair from filling the log.
    for (int x = 1; x <= 391; x += 10) {
      if (x == move.cursorX && y == move.cursorY) {
        ASSERT_TRUE(ShowsCrosshair(run.shown, x, y, 0));
      } else {
        // Adding 8 covers the nine interior pixels and leaves out the grid line on either side.
        ASSERT_TRUE(FilledWith(run.shown, x, y, x + 8, y + 8, 0));
      }
    }
  }
}

// Keys whose one byte is that of a move key's, as a character where the move
// key has it as a scan code or the other way round, and the key of code 0:
// none of them moves the crosshair.
TEST(CursorMoveKeys, OnlyTheMoveKeysThemselvesMove) {
  // "H" is byte 72, which is also the scan code of Up: as a character its code is 0x0048, as the
  // arrow key 0x4800. ext:50 is the reverse, the byte of the digit 2 in the place of a scan code.
  for (const char* key : {"\"H\"", "\"K\"", "\"M\"", "\"P\"", "ext:50", "ext:52", "ext:54", "ext:56", "chr:0"}) {
    SCOPED_TRACE(key);
    // The crosshair goes to (11, 11) first, so a key wrongly taken for a move would shift one
    // coordinate by ten without wrapping.
    const ScriptedRun run = RunScript(std::string("Right Down ") + key);
    EXPECT_EQ(run.result.state.cursorX, 11);
    EXPECT_EQ(run.result.state.cursorY, 11);
  }
}

// The digits 4, 8, 6 and 2 act as the arrows. 39 steps right reach 1 + 390 = 391 and the fortieth
// wraps to 1; downwards the thirtieth does. In the last case x goes 1, 11, 1, 391 while y stays at
// 21.
INSTANTIATE_TEST_SUITE_P(ArrowsAndDigits, CursorMove,
                         testing::Values(Move{"Right", 11, 1}, Move{"Down", 1, 11}, Move{"Left", 391, 1},
                                         Move{"Up", 1, 291}, Move{"\"4\"", 391, 1}, Move{"\"8\"", 1, 291},
                                         Move{"\"6\" \"6\" \"2\"", 21, 11}, Move{Repeat("Right", 39), 391, 1},
                                         Move{Repeat("Right", 40), 1, 1}, Move{Repeat("Down", 29), 1, 291},
                                         Move{Repeat("Down", 30), 1, 1}, Move{"Left Up Left Up", 381, 281},
                                         Move{"Left Right", 1, 1}, Move{"Up \"2\"", 1, 1},
                                         Move{"Down Down Right " + Repeat("Left", 2), 391, 21}));

// The colour a cell is filled with, and what the crosshair looks like over it, which is that
// colour XOR 7.
struct Fill {
  int colour;
  int crosshairColour;
};

void PrintTo(const Fill& c, std::ostream* os) { *os << "colour " << c.colour; }

class SpaceFill : public testing::TestWithParam<Fill> {};

// The colour is chosen before the crosshair moves, and Space then sets the cell two to the right
// and one down.
TEST_P(SpaceFill, FillsTheCellsInteriorAndXorsTheCrosshairOverIt) {
  const Fill& fill = GetParam();
  // Cell (21, 11), the third column of the second row.
  const ScriptedRun run = RunScript(ChooseColourScript(fill.colour) + "Right Right Down Space");
  EXPECT_EQ(run.result.beeps, 0);
  // Setting a cell marks the picture as unsaved.
  EXPECT_EQ(run.result.state.imageSaved, 0);
  // The 11 by 11 square takes in the cell's four grid lines, so a fill that spills onto them is
  // caught.
  for (int y = 10; y <= 20; ++y) {
    for (int x = 20; x <= 30; ++x) {
      // Grid lines are decided first: the crosshair's column x = 25 also meets the line y = 10,
      // and the pixel there has to stay grey.
      const bool gridLine = x == 20 || x == 30 || y == 10 || y == 20;
      int expected = fill.colour;
      if (gridLine) {
        expected = 7;
      } else if (x == 25 || y == 15) {
        expected = fill.crosshairColour;
      }
      ASSERT_EQ(run.shown.At(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
  // The neighbours are untouched and the cell's pixel in the image window is set.
  EXPECT_TRUE(FilledWith(run.shown, 11, 11, 19, 19, 0));
  EXPECT_TRUE(FilledWith(run.shown, 31, 11, 39, 19, 0));
  EXPECT_TRUE(FilledWith(run.shown, 21, 1, 29, 9, 0));
  // The image window's first pixel is (426, 21), so column 2 of row 1 is at (428, 22).
  EXPECT_EQ(run.shown.At(428, 22), fill.colour);
}

// The crosshair is black on colour 7, since 7 XOR 7 is 0, and shows as 7 on black.
INSTANTIATE_TEST_SUITE_P(Colours, SpaceFill,
                         testing::Values(Fill{4, 4 ^ 7}, Fill{7, 0}, Fill{15, 8}, Fill{0, 7}, Fill{9, 14}));

// Holds the untouched start page in both forms. They differ in the menu, so a test must compare
// with the one that matches its own mouse setting.
class StartPage : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    withMouse_ = std::make_unique<ScriptedRun>(RunScript(""));
    withoutMouse_ = std::make_unique<ScriptedRun>(RunScript("", {.mouse = false}));
  }
  static void TearDownTestSuite() {
    withMouse_.reset();
    withoutMouse_.reset();
  }
  static std::unique_ptr<ScriptedRun> withMouse_;
  static std::unique_ptr<ScriptedRun> withoutMouse_;
};
std::unique_ptr<ScriptedRun> StartPage::withMouse_;
std::unique_ptr<ScriptedRun> StartPage::withoutMouse_;

// The frame keys but Ins have nothing to act on while there is one frame.
TEST_F(StartPage, EveryUnusedKeyBeepsOnceAndChangesNothing) {
  // Each key gets a run of its own, so the single beep can only be its own. The digit 5 belongs
  // here although its neighbours 2, 4, 6 and 8 move the crosshair.
  const char* keys[] = {"Esc", "Enter", "\"a\"", "\"Z\"", "\"5\"", "Tab",  "Backspace", "F7",    "F8",
                        "F11", "F12",   "Home",  "End",   "PgUp",  "PgDn", "Del",       "\"<\"", "\">\""};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    const ScriptedRun run = RunScript(key);
    EXPECT_EQ(run.result.beeps, 1);
    EXPECT_EQ(run.result.state.cursorX, 1);
    EXPECT_EQ(run.result.state.cursorY, 1);
    EXPECT_EQ(run.result.state.imageSaved, 1);
    EXPECT_TRUE(SamePage(run.shown, withMouse_->shown));
  }
}

TEST_F(StartPage, F4WithoutAMouseIsSilentAndKeepsTheCrosshair) {
  const ScriptedRun run = RunScript("F4 F4", {.mouse = false});
  EXPECT_EQ(run.result.beeps, 0);
  // The page without a mouse is the reference, since its menu has no F4 line.
  EXPECT_TRUE(SamePage(run.shown, withoutMouse_->shown));
  EXPECT_TRUE(ShowsCrosshair(run.shown, 1, 1, 0));
}

TEST_F(StartPage, F1ShowsTheHelpUntilEscapeIgnoringOtherKeysSilently) {
  // The script ends inside the help, so the page returned still shows it.
  const ScriptedRun help = RunScript("F1 Space \"a\" Right F2");
  EXPECT_EQ(help.result.beeps, 0);
  EXPECT_EQ(help.result.state.cursorX, 1);
  // The crosshair is off the tablet while the help is up.
  EXPECT_TRUE(FilledWith(help.shown, 1, 1, 9, 9, 0));
  // Each line is padded to 17 characters, the inner width of the panel, so the check also proves
  // that the menu text beneath was overwritten.
  const char* lines[] = {"Use your arrow   ", "keys to move the ", "crosshair cursor ", "around your      ",
                         "drawing palette, ", "press the space  ", "bar the set pixel", "to current color.",
                         "                 ", "<F1> More Keys   ", "<ESC> to Return  "};
  EXPECT_TRUE(ShowsText(help.shown, 2, 63, "      HELP       ", 4));
  for (int i = 0; i < 11; ++i) {
    EXPECT_TRUE(ShowsText(help.shown, 4 + i, 63, lines[i], 14));
  }

  const ScriptedRun back = RunScript("F1 Space \"a\" Esc");
  EXPECT_EQ(back.result.beeps, 0);
  // Leaving the help has to bring back the menu and the crosshair, not just clear the text.
  EXPECT_TRUE(SamePage(back.shown, withMouse_->shown));
}

// F1 in the help turns through the pages of the editing keys and back to
// the first; the keys of the main loop, the editing ones and the tools'
// letters included, stay ignored there.
TEST_F(StartPage, F1InTheHelpTurnsThroughItsPages) {
  const std::vector<std::string> firstPage = {"Use your arrow   ", "keys to move the ", "crosshair cursor ",
                                              "around your      ", "drawing palette, ", "press the space  ",
                                              "bar the set pixel", "to current color.", "                 ",
                                              "<F1> More Keys   ", "<ESC> to Return  "};
  const std::vector<std::string> editingPage = {"Ctrl+Z Undo      ", "Ctrl+Y Redo      ", "G Fill same-color",
                                                "  area at cursor ", "H Flip left-right", "V Flip up-down   ",
                                                "Ctrl+Arrows Shift", "  drawing 1 cell ", "<F6> Play frames ",
                                                "<F1> More Keys   ", "<ESC> to Return  "};
  const std::vector<std::string> shapesPage = {"M Set/clear mark ", "L Line to mark   ", "R Box outline    ",
                                               "B Filled box     ", "E Ellipse in box ", "  (box: mark to  ",
                                               "  the crosshair) ", "S Mirror left-rgt", "Esc Clear mark   ",
                                               "<F1> More Keys   ", "<ESC> to Return  "};
  const std::vector<std::string> clipboardPage = {"K Pick cell color", "C Copy box       ", "X Cut box        ",
                                                  "P Paste at cursor", "T Paste, bkground", "  left showing   ",
                                                  "(clipboard stays ", "  across loads)  ", "F9 Export picture",
                                                  "<F1> More Keys   ", "<ESC> to Return  "};
  const std::vector<std::string> framesPage = {"PgDn Next frame  ", "PgUp Prev. frame ", "Home First frame ",
                                               "End Last frame   ", "Ins Copy frame   ", "Del Remove frame ",
                                               "< > Move frame   ", "O Onion skin     ", "                 ",
                                               "<F1> First Page  ", "<ESC> to Return  "};
  // The page is held by reference, so the vectors above must outlive the table.
  struct Case {
    const char* script;
    const std::vector<std::string>& page;
  };
  // The first F1 opens the help and each further one turns a page. There are five pages, so the
  // sixth press is back at the first. The last script opens the second page, sends keys that must
  // be ignored, then turns five times, a full circle to the same page.
  const Case cases[] = {
      {"F1 F1", editingPage},
      {"F1 F1 F1", shapesPage},
      {"F1 F1 F1 F1", clipboardPage},
      {"F1 F1 F1 F1 F1", framesPage},
      {"F1 F1 F1 F1 F1 F1", firstPage},
      {"F1 F1 chr:26 \"g\" \"h\" ext:116 Space F2 \"M\" \"l\" \"S\" \"p\" Ins PgDn \"O\" F1 F1 F1 F1 F1", editingPage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ScriptedRun run = RunScript(c.script);
    EXPECT_EQ(run.result.beeps, 0);
    EXPECT_TRUE(FilledWith(run.shown, 1, 1, 9, 9, 0));
    EXPECT_TRUE(ShowsText(run.shown, 2, 63, "      HELP       ", 4));
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(ShowsText(run.shown, 4 + i, 63, c.page[i], 14));
  }
  // Escape from the second page is back to editing, the drawing untouched.
  const ScriptedRun drawn = RunScript("F2 Down Esc Space");
  // With a cell drawn beforehand, an undo or a flip that got through the help would show on the
  // page.
  const ScriptedRun back = RunScript("F2 Down Esc Space F1 F1 chr:26 \"h\" Esc");
  EXPECT_EQ(back.result.beeps, 0);
  EXPECT_TRUE(SamePage(back.shown, drawn.shown));
}

// The unsaved mark follows the keystroke, not a change of pixels: colour 0 on an empty cell leaves
// the page the same and still clears imageSaved.
TEST_F(StartPage, SpaceInTheColourItAlreadyHasStillCountsAsUnsaved) {
  const ScriptedRun run = RunScript("Space");
  EXPECT_EQ(run.result.state.imageSaved, 0);
  EXPECT_TRUE(SamePage(run.shown, withMouse_->shown));
}

}  // namespace
}  // namespace pm::test
