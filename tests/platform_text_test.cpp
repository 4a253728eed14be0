// The text grid: Locate, CursorColumn, PrintText's cells, wrapping, control
// codes and scrolling.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fatal_error.h"
#include "platform/font.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "support/editor_screen.h"
#include "support/page_text.h"

namespace pm {
namespace {

using test::CellShows;
using test::EditorScreen;
using test::ReadCells;

// Prints text or moves the cursor on a fresh screen, then reads back the cursor position and the
// page's pixels. Cells are 8 pixels wide and 14 high, rows and columns count from 1, and Locate
// accepts rows 1 to 24 only. Each test, or each case of a table, builds its own screen, so no
// cursor, colour or viewport carries over. The cursor is compared as one row and column pair, and
// a counting bell shows that a code rang.
class CountingBell final : public Bell {
 public:
  void Ring() override { ++rings; }
  int rings = 0;
};

struct Cursor {
  int row, column;
  bool operator==(const Cursor&) const = default;
};
Cursor At(const Screen& screen) { return {screen.CursorRow(), screen.CursorColumn()}; }
// Must stay in Cursor's namespace: gtest finds it by argument-dependent lookup and prints a failed
// position as "(3, 6)" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Cursor& c) { return out << "(" << c.row << ", " << c.column << ")"; }

TEST(PrintText, OneCharacterRepaintsItsWholeCell) {
  auto screen = EditorScreen();
  // A non-black fill reaching past the cell on every side, so both the cell's black background and
  // any stray pixel outside it can be seen.
  screen.FillBox(0, 0, 100, 60, 9);
  screen.SetTextColour(14);
  screen.Locate(3, 5);
  screen.PrintText("A", false);
  // Row 3, column 5 is x 32..39, y 28..41: glyph pixels yellow, the rest
  // black, and the blue around the cell untouched.
  EXPECT_TRUE(CellShows(screen.PageAt(0), 3, 5, 'A', 14));
  // These two loops walk the one-pixel ring just outside the cell, corners included: x 31 and 40,
  // y 27 and 42.
  for (int y = 27; y <= 42; ++y) {
    EXPECT_EQ(screen.GetPixel(31, y), 9);
    EXPECT_EQ(screen.GetPixel(40, y), 9);
  }
  for (int x = 31; x <= 40; ++x) {
    EXPECT_EQ(screen.GetPixel(x, 27), 9);
    EXPECT_EQ(screen.GetPixel(x, 42), 9);
  }
  EXPECT_EQ(At(screen), (Cursor{3, 6}));
  EXPECT_EQ(screen.CursorColumn(), 6);
}

TEST(PrintText, IsNotClippedByTheViewport) {
  auto screen = EditorScreen();
  screen.Locate(24, 76);
  // Five characters from column 76 end at 76 + 5 - 1 = 80, so the text fits its row and wrapping
  // plays no part here.
  screen.PrintText("EDGE!", false);
  EXPECT_EQ(ReadCells(screen.PageAt(0), 24, 76, 5, 7), "EDGE!") << "columns 76..80 lie right of x = 599";
}

// A text that would pass column 80 moves whole to the next row unless it already starts in column
// 1, where it is split instead. From column 70, 11 characters end at 80 and stay, while 12 would
// end at 81 and so start at (6, 1). The 85 from column 1 put 80 on row 5 and 5 on row 6. A row
// filled to column 80 leaves the cursor there, and a line end then moves down one row, not two.
TEST(PrintText, WrapsAsTheLineRules) {
  struct Case {
    const char* what;
    int column;
    int length;
    bool endLine;
    Cursor firstCell;  // where the text's first character went
    Cursor after;
  };
  const Case cases[] = {
      {"fits exactly from column 70", 70, 11, false, {5, 70}, {5, 80}},
      {"one too many starts the next row", 70, 12, false, {6, 1}, {6, 13}},
      {"a panel line ends the row", 63, 17, true, {5, 63}, {6, 1}},
      {"a character in column 80 then a line end", 80, 1, true, {5, 80}, {6, 1}},
      {"a long text from column 1 wraps at 80", 1, 85, false, {5, 1}, {6, 6}},
      {"a full row leaves the cursor in column 80", 1, 80, false, {5, 1}, {5, 80}},
      {"an empty text with a line end", 40, 0, true, {5, 40}, {6, 1}},
  };
  for (const Case& c : cases) {
    auto screen = EditorScreen();
    screen.Locate(5, c.column);
    std::string text;
    // The letters cycle from 'A', so whatever the length, finding an 'A' in firstCell shows where
    // the text began.
    for (int i = 0; i < c.length; ++i) text.push_back(static_cast<char>('A' + i % 26));
    screen.PrintText(text, c.endLine);
    if (c.length > 0) {
      EXPECT_TRUE(CellShows(screen.PageAt(0), c.firstCell.row, c.firstCell.column, 'A', 7)) << c.what;
    }
    EXPECT_EQ(At(screen), c.after) << c.what;
  }
}

// Column 80 is reported both before and after its cell is filled, so CursorColumn alone cannot
// tell where the next character goes: X is drawn at (7, 80), but Y at (8, 1).
TEST(PrintText, AfterColumnEightyTheNextCharacterTakesTheNextRow) {
  auto screen = EditorScreen();
  screen.Locate(7, 80);
  screen.PrintText("X", false);
  EXPECT_EQ(screen.CursorColumn(), 80);
  screen.PrintText("Y", false);
  EXPECT_TRUE(CellShows(screen.PageAt(0), 7, 80, 'X', 7));
  EXPECT_TRUE(CellShows(screen.PageAt(0), 8, 1, 'Y', 7));
}

// Tab stops lie 8 columns apart at 1, 9, 17 and so on up to 73. From column 12 the next is 17;
// from 75 it would be 81, so the cursor goes to column 1 of the next row. Left and right cross row
// ends, while up and down stop at rows 1 and 24.
TEST(PrintText, ControlCodesMoveTheCursorInsteadOfDrawing) {
  struct Case {
    const char* what;
    std::string text;
    Cursor from;
    Cursor after;
  };
  const Case cases[] = {
      {"tab from column 1", "\t", {4, 1}, {4, 9}},
      {"tab from column 9", "\t", {4, 9}, {4, 17}},
      {"tab from column 12", "\t", {4, 12}, {4, 17}},
      {"tab past the last stop", "\t", {4, 75}, {5, 1}},
      {"carriage return", "\r", {4, 30}, {5, 1}},
      {"line feed", "\n", {4, 30}, {5, 1}},
      {"home", "\x0B", {9, 30}, {1, 1}},
      {"right", "\x1C", {4, 30}, {4, 31}},
      {"right at column 80", "\x1C", {4, 80}, {5, 1}},
      {"left", "\x1D", {4, 30}, {4, 29}},
      {"left at column 1", "\x1D", {4, 1}, {3, 80}},
      {"up", "\x1E", {4, 30}, {3, 30}},
      {"up at row 1", "\x1E", {1, 30}, {1, 30}},
      {"down", "\x1F", {4, 30}, {5, 30}},
      {"down at row 24", "\x1F", {24, 30}, {24, 30}},
      {"bell", "\x07", {4, 30}, {4, 30}},
  };
  for (const Case& c : cases) {
    auto screen = EditorScreen();
    CountingBell bell;
    screen.SetBell(&bell);
    // On a black page a code wrongly drawn as a blank cell would go unnoticed; on colour 3 it
    // changes pixels.
    screen.FillBox(0, 0, 599, 340, 3);
    const Page before = screen.PageAt(0);
    screen.Locate(c.from.row, c.from.column);
    screen.PrintText(c.text, false);
    EXPECT_EQ(At(screen), c.after) << c.what;
    EXPECT_TRUE(screen.PageAt(0).pixels == before.pixels) << c.what << " drew something";
    EXPECT_EQ(bell.rings, c.text == "\x07" ? 1 : 0) << c.what;
  }
}

TEST(PrintText, ControlCodesAmongCharacters) {
  auto screen = EditorScreen();
  screen.Locate(2, 1);
  // After the carriage return, C and D take columns 1 and 2 of row 3, the tab goes to 9 and E is
  // drawn there. Two lefts from column 10 reach 8, where F lands just before E. F needs its own
  // literal, or the hex escape before it would swallow it as another digit.
  screen.PrintText(
      "AB\rCD\tE\x1D\x1D"
      "F",
      false);
  EXPECT_EQ(ReadCells(screen.PageAt(0), 2, 1, 2, 7), "AB");
  EXPECT_EQ(ReadCells(screen.PageAt(0), 3, 1, 9, 7), "CD     FE");
  // Code 8 is drawn like any other character.
  screen.Locate(3, 12);
  screen.PrintText("\x08", false);
  EXPECT_TRUE(CellShows(screen.PageAt(0), 3, 12, 8, 7));
  // Guards the check above: were glyph 8 blank, an untouched black cell would pass for a drawn
  // one.
  EXPECT_NE(Cp437Glyphs()[8], Cp437Glyphs()[' ']);
}

TEST(PrintText, FormFeedClearsTheViewportAndHomes) {
  auto screen = EditorScreen();
  screen.FillBox(0, 0, 599, 340, 3);
  screen.Locate(10, 10);
  screen.PrintText(
      "\x0C"
      "Z",
      false);
  EXPECT_TRUE(CellShows(screen.PageAt(0), 1, 1, 'Z', 7));
  EXPECT_EQ(screen.GetPixel(300, 300), 0);
  EXPECT_EQ(At(screen), (Cursor{1, 2}));
}

TEST(PrintText, BelowRowTwentyFourTheTextRowsScrollUp) {
  auto screen = EditorScreen();
  screen.SetViewport(0, 0, 639, 349);
  screen.FillBox(0, 336, 639, 349, 12);  // row 25 is not part of the scroll
  screen.Locate(1, 1);
  screen.PrintText("top", true);
  screen.Locate(24, 1);
  // The line end would put the cursor on row 25, so rows 1 to 24 move up one instead: "bottom"
  // goes to row 23, row 24 is blanked and the cursor stays on row 24.
  screen.PrintText("bottom", true);
  EXPECT_EQ(At(screen), (Cursor{24, 1}));
  EXPECT_EQ(ReadCells(screen.PageAt(0), 23, 1, 6, 7), "bottom");
  EXPECT_EQ(ReadCells(screen.PageAt(0), 24, 1, 6, 7), "      ");
  EXPECT_EQ(ReadCells(screen.PageAt(0), 1, 1, 3, 7), "   ") << "row 1 scrolled away";
  EXPECT_EQ(screen.GetPixel(5, 340), 12);
}

TEST(PrintText, InTextModeDrawsOnTheTextScreen) {
  // A plain Screen, not EditorScreen's, because this needs one on which no graphics page has been
  // shown.
  Screen screen;
  screen.Locate(10, 10);
  screen.PrintText("NOT EGA", true);
  EXPECT_EQ(ReadCells(screen.ShownPage(), 10, 10, 7, 7), "NOT EGA");
  EXPECT_EQ(ReadCells(screen.LastShownGraphicsPage(), 10, 10, 7, 7), "NOT EGA")
      << "with no graphics page ever shown, the text screen stands in";
}

TEST(Locate, OmittedArgumentsKeepTheirValues) {
  auto screen = EditorScreen();
  screen.Locate(12, 40, 1, 6, 7);
  EXPECT_EQ(At(screen), (Cursor{12, 40}));
  EXPECT_TRUE(screen.TextCursorVisible());
  screen.Locate({}, {}, 0);
  EXPECT_EQ(At(screen), (Cursor{12, 40}));
  EXPECT_FALSE(screen.TextCursorVisible());
  screen.Locate({}, {}, {}, 0, 13);
  EXPECT_EQ(screen.CursorStartLine(), 0);
  EXPECT_EQ(screen.CursorStopLine(), 13);
  screen.Locate(3);
  EXPECT_EQ(At(screen), (Cursor{3, 40}));
  screen.Locate({}, 80);
  EXPECT_EQ(At(screen), (Cursor{3, 80}));
}

// The last case has four valid arguments before a bad one, so it passes only if all five are
// checked before the first is stored.
TEST(Locate, OutOfRangeIsAnIllegalFunctionCallThatChangesNothing) {
  struct Case {
    std::optional<int> row, column, visible, start, stop;
  };
  const Case cases[] = {
      {0, 1, {}, {}, {}},   {25, 1, {}, {}, {}},  {1, 0, {}, {}, {}},   {1, 81, {}, {}, {}}, {{}, {}, 2, {}, {}},
      {{}, {}, -1, {}, {}}, {{}, {}, {}, 32, {}}, {{}, {}, {}, {}, -1}, {5, 5, 1, 0, 32},
  };
  for (const Case& c : cases) {
    auto screen = EditorScreen();
    // The starting values differ from those the cases pass in the same position, so a partly
    // applied call shows up below.
    screen.Locate(7, 9, 0, 4, 5);
    try {
      screen.Locate(c.row, c.column, c.visible, c.start, c.stop);
      // ADD_FAILURE does not end the test, so the state checks below still run; -99 in the message
      // marks an omitted argument.
      ADD_FAILURE() << "accepted " << c.row.value_or(-99) << "," << c.column.value_or(-99) << ","
                    << c.visible.value_or(-99) << "," << c.start.value_or(-99) << "," << c.stop.value_or(-99);
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), kIllegalFunctionCall);
    }
    EXPECT_EQ(At(screen), (Cursor{7, 9}));
    EXPECT_FALSE(screen.TextCursorVisible());
    EXPECT_EQ(screen.CursorStartLine(), 4);
    EXPECT_EQ(screen.CursorStopLine(), 5);
  }
}

}  // namespace
}  // namespace pm
