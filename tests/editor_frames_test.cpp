// The frames of the sheet through the whole program: three different frames
// drawn, inserted, moved and removed, each of those taken back and made
// again, with the image window, every tablet cell and the "Frame k of n"
// line checked at every step; the keys that cannot act beeping; one frame
// leaving the screen as it always was; the background colour of the whole
// sheet; and the onion skin's dots cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/drawing_checks.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/page_text.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

constexpr const char* kUndo = "chr:26";
constexpr const char* kRedo = "chr:25";
constexpr const char* kPageDown = "ext:81";
constexpr const char* kPageUp = "ext:73";
constexpr const char* kHome = "ext:71";
constexpr const char* kEnd = "ext:79";
constexpr const char* kInsert = "ext:82";
constexpr const char* kDelete = "ext:83";
constexpr int kFrameLineRow = 24, kMenuText = 7;

// The frame line as the page shows it, trailing blanks removed.
std::string FrameLine(const ScriptedRun& run) {
  std::string text = ReadCells(run.shown, kFrameLineRow, 1, 20, kMenuText);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

const std::vector<Cell> kFirst = {{1, 1, 4}, {2, 1, 4}, {0, 29, 9}};
const std::vector<Cell> kSecond = {{10, 5, 2}, {11, 6, 2}};
const std::vector<Cell> kThird = {{39, 0, 14}, {20, 15, 12}};

std::vector<Cell> Joined(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Step {
  std::string keys;
  std::vector<Cell> shows;  // the current frame's cells
  std::string line;         // "" while there is one frame
  int beeps = 0;            // of this step alone
};

// Runs the keys of every step up to each one in turn, and checks what the
// screen shows after it.
void CheckStepsIn(const std::string& directory, const std::vector<Step>& steps) {
  std::string script;
  int beeps = 0;
  for (const Step& step : steps) {
    script += step.keys + "\n";
    beeps += step.beeps;
    SCOPED_TRACE("after: " + step.keys);
    const ScriptedRun run = RunScript(script, {.directory = directory});
    EXPECT_TRUE(Shows(run, ExpectedDrawing::Of(step.shows)));
    EXPECT_EQ(FrameLine(run), step.line);
    EXPECT_EQ(run.result.beeps, beeps);
  }
}
void CheckSteps(const std::vector<Step>& steps) { CheckStepsIn(".", steps); }

// The first frame, then a copy of it with more cells, then a copy of that
// with more again: three frames, each different.
std::string ThreeFrames() {
  KeyScript keys;
  keys.PaintInOrder(kFirst).Key(kInsert).PaintInOrder(kSecond).Key(kInsert).PaintInOrder(kThird);
  return keys.Text();
}
const std::vector<Cell> kA = kFirst, kAB = Joined(kFirst, kSecond), kABC = Joined(kAB, kThird);

TEST(Frames, DrawnInsertedMovedAndRemovedWithUndoAndRedo) {
  CheckSteps({
      {ThreeFrames(), kABC, "Frame 3 of 3"},
      {kPageUp, kAB, "Frame 2 of 3"},
      {kHome, kA, "Frame 1 of 3"},
      {kPageUp, kA, "Frame 1 of 3", 1},
      {kEnd, kABC, "Frame 3 of 3"},
      {kPageDown, kABC, "Frame 3 of 3", 1},
      {"\">\"", kABC, "Frame 3 of 3", 1},
      // The third frame one place earlier: it goes on being shown, now second.
      {"\"<\"", kABC, "Frame 2 of 3"},
      {kPageDown, kAB, "Frame 3 of 3"},
      // Undo takes the move back and shows the frame it moved, in its place.
      {kUndo, kABC, "Frame 3 of 3"},
      {kPageUp, kAB, "Frame 2 of 3"},
      {kRedo, kABC, "Frame 2 of 3"},
      {"\">\"", kABC, "Frame 3 of 3"},
      {kHome, kA, "Frame 1 of 3"},
      // Away from frame 1, the second (AB) is current after the first goes.
      {kDelete, kAB, "Frame 1 of 2"},
      {kEnd, kABC, "Frame 2 of 2"},
      {kUndo, kA, "Frame 1 of 3"},
      {kPageDown, kAB, "Frame 2 of 3"},
      {kRedo, kAB, "Frame 1 of 2"},
      {kDelete, kABC, ""},
  });
}

TEST(Frames, TheLastFrameRemovedAndTheInsertTakenBack) {
  const std::string three = ThreeFrames();
  CheckSteps({
      {three, kABC, "Frame 3 of 3"},
      {kDelete, kAB, "Frame 2 of 2"},
      {kDelete, kA, ""},
      {kDelete, kA, "", 1},
      {kUndo, kAB, "Frame 2 of 2"},
      {kUndo, kABC, "Frame 3 of 3"},
      // The cells of the third frame, one step each, then its insert.
      {std::string(kUndo) + " " + kUndo, kAB, "Frame 3 of 3"},
      {kUndo, kAB, "Frame 2 of 2"},
      {kRedo, kAB, "Frame 3 of 3"},
      {kRedo, Joined(kAB, {kThird[0]}), "Frame 3 of 3"},
  });
}

// With the sheet back to one frame the whole screen is what it was before
// the first insert, pixel for pixel, the line's row included.
TEST(Frames, OneFrameLeavesTheScreenAsItWas) {
  const std::string drawn = KeyScript().PaintInOrder(kFirst).Text();
  const ScriptedRun plain = RunScript(drawn);
  const ScriptedRun round = RunScript(drawn + kInsert + " " + kPageUp + " " + kDelete + "\n");
  EXPECT_EQ(FrameLine(round), "");
  EXPECT_TRUE(SamePage(round.page0, plain.page0));
  EXPECT_TRUE(SamePage(round.shown, plain.shown));
}

// F3 changes the background of every frame, as one step.
TEST(Frames, TheBackgroundColourIsTheSheets) {
  const std::string keys = KeyScript().PaintInOrder(kFirst).Key(kInsert).ChooseBackground(1).Text();
  const ScriptedRun second = RunScript(keys);
  EXPECT_TRUE(Shows(second, ExpectedDrawing::Of(kFirst, 1)));
  const ScriptedRun first = RunScript(keys + kPageUp + "\n");
  EXPECT_TRUE(Shows(first, ExpectedDrawing::Of(kFirst, 1)));
  EXPECT_EQ(FrameLine(first), "Frame 1 of 2");
  const ScriptedRun undone = RunScript(keys + kPageUp + " " + kUndo + "\n");
  EXPECT_TRUE(Shows(undone, ExpectedDrawing::Of(kFirst, 0)));
  EXPECT_EQ(FrameLine(undone), "Frame 2 of 2");
  const ScriptedRun back = RunScript(keys + kPageUp + " " + kUndo + " " + kPageUp + "\n");
  EXPECT_TRUE(Shows(back, ExpectedDrawing::Of(kFirst, 0)));
}

// What the tablet shows with the onion skin: every cell's interior in its
// pixel's colour but where a dot of the previous frame is due (the 3 x 3
// middle pixels in the dot's colour), the crosshair XORed over its cell;
// the image window the drawing alone.
testing::AssertionResult ShowsWithDots(const ScriptedRun& run, const ExpectedDrawing& drawing,
                                       const std::vector<Cell>& dots) {
  const Page& page = run.shown;
  const int cursorX = run.result.state.cursorX, cursorY = run.result.state.cursorY;
  for (int row = 0; row < ExpectedDrawing::kRows; ++row) {
    for (int column = 0; column < ExpectedDrawing::kColumns; ++column) {
      if (ImageWindowPixel(page, column, row) != drawing.At(column, row)) {
        return testing::AssertionFailure() << "image-window pixel (" << column << ", " << row << ")";
      }
      int dot = -1;
      for (const Cell& cell : dots) {
        if (cell.column == column && cell.row == row) dot = cell.colour;
      }
      for (int dy = 0; dy <= 8; ++dy) {
        for (int dx = 0; dx <= 8; ++dx) {
          const int x = 10 * column + 1 + dx, y = 10 * row + 1 + dy;
          const bool onCrosshair = x - dx == cursorX && y - dy == cursorY && (dx == 4 || dy == 4);
          const bool onDot = dot >= 0 && dx >= 3 && dx <= 5 && dy >= 3 && dy <= 5;
          int shown = page.At(x, y);
          if (onCrosshair) shown ^= kCrosshairColour;
          const int expected = onDot ? dot : drawing.At(column, row);
          if (shown != expected) {
            return testing::AssertionFailure() << "tablet cell (" << column << ", " << row << ") shows " << shown
                                               << " at (" << x << ", " << y << "), expected " << expected;
          }
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(Frames, OnionSkinDotsTheCellsEmptyHereAndSetInThePreviousFrame) {
  // Frame 1: three cells. Frame 2: its copy with two of them emptied, one
  // kept and one new cell.
  const std::vector<Cell> first = {{2, 2, 4}, {3, 2, 9}, {5, 5, 14}};
  const std::vector<Cell> second = {{3, 2, 9}, {10, 10, 12}};
  KeyScript keys;
  keys.PaintInOrder(first).Key(kInsert).PaintInOrder({{2, 2, 0}, {5, 5, 0}, {10, 10, 12}}).Key("\"o\"");
  const std::string onion = keys.Text();
  const std::vector<Cell> dots = {{2, 2, 4}, {5, 5, 14}};
  const ExpectedDrawing secondDrawing = ExpectedDrawing::Of(second);

  EXPECT_TRUE(ShowsWithDots(RunScript(onion), secondDrawing, dots));
  // The first frame has no previous one; back on the second the dots are.
  EXPECT_TRUE(ShowsWithDots(RunScript(onion + kPageUp + "\n"), ExpectedDrawing::Of(first), {}));
  EXPECT_TRUE(ShowsWithDots(RunScript(onion + kPageUp + " " + kPageDown + "\n"), secondDrawing, dots));
  // A cell set over a dot takes it away; its undo puts it back.
  const std::string over = onion + "Left Left Left Left Left Up Up Up Up Up Space\n";
  EXPECT_TRUE(ShowsWithDots(RunScript(over), ExpectedDrawing::Of(Joined(second, {{5, 5, 12}})), {{2, 2, 4}}));
  EXPECT_TRUE(ShowsWithDots(RunScript(over + kUndo + "\n"), secondDrawing, dots));
  // A new background colour: the dots are of the frame before, over it.
  const ScriptedRun background = RunScript(onion + KeyScript(12).ChooseBackground(1).Text());
  EXPECT_TRUE(ShowsWithDots(background, ExpectedDrawing::Of(second, 1), dots));
  // The help's screens leave them as they were; O again takes them away.
  EXPECT_TRUE(ShowsWithDots(RunScript(onion + "F1 Esc\n"), secondDrawing, dots));
  EXPECT_TRUE(Shows(RunScript(onion + "\"O\"\n"), secondDrawing));
}

// A sheet saved with option C is a marked memory image and a program, and
// loads back as the same frames in the same order, the first one shown.
TEST(Frames, SavedSheetLoadsBackWithEveryFrame) {
  const ScratchDirectory scratch("frames_save");
  KeyScript keys;
  keys.PaintInOrder(kFirst).Key(kInsert).PaintInOrder(kSecond).Key(kInsert).PaintInOrder(kThird);
  keys.Save(CellRect{}, "C", "ANIM");
  RunScript(keys.Text(), {.directory = scratch.Path()});
  const std::string image = ReadWholeFile(scratch.File("ANIM.img"));
  EXPECT_NE(image.find("PMSHEET"), std::string::npos);
  EXPECT_NE(ReadWholeFile(scratch.File("ANIM.bas")).find("IMAGEFRAME"), std::string::npos);

  const std::string load = "F10 F3 Enter Esc\n";
  CheckStepsIn(scratch.Path(), {{load, kA, "Frame 1 of 3"},
                                {kEnd, kABC, "Frame 3 of 3"},
                                {kPageUp, kAB, "Frame 2 of 3"},
                                // A loaded sheet is where undo starts.
                                {kUndo, kAB, "Frame 2 of 3", 1}});
}

}  // namespace
}  // namespace pm::test
