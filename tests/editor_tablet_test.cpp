// The drawing kept in two places, the tablet's cells and the image window's
// pixels, and the background colour repaint (F3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

constexpr int kGrey = 7;

// Moves from cell (fromX, fromY) to (x, y) the short way round: the crosshair
// wraps, so going left or up may be nearer.
std::string MoveScript(int fromX, int fromY, int x, int y) {
  const int right = ((x - fromX) / 10 + 40) % 40;
  const int down = ((y - fromY) / 10 + 30) % 30;
  std::string script = right <= 20 ? Repeat("Right", right) : Repeat("Left", 40 - right);
  script += down <= 15 ? Repeat("Down", down) : Repeat("Up", 30 - down);
  return script;
}

struct PixelCell {
  int x, y, colour;
};

std::string PaintAtOrigins(const std::vector<PixelCell>& cells) {
  std::string script;
  int cursorX = 1, cursorY = 1, colour = 0;
  for (const PixelCell& cell : cells) {
    if (cell.colour != colour) {
      script += ChooseColourScript(cell.colour, colour);
      colour = cell.colour;
    }
    script += MoveScript(cursorX, cursorY, cell.x, cell.y) + "Space ";
    cursorX = cell.x;
    cursorY = cell.y;
  }
  return script;
}

// Checks every cell and every image-window pixel: the listed cells in their
// colours, all others in `background`; the crosshair XORed over its cell;
// every grid line grey.
void ExpectDrawing(const ScriptedRun& run, const std::vector<PixelCell>& cells, int background) {
  const Page& page = run.shown;
  const EditorState& state = run.result.state;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 30; ++j) {
      const int x = 1 + 10 * i, y = 1 + 10 * j;
      int colour = background;
      for (const PixelCell& cell : cells) {
        if (cell.x == x && cell.y == y) {
          colour = cell.colour;
        }
      }
      ASSERT_EQ(page.At(426 + i, 21 + j), colour) << "image-window pixel of cell (" << x << ", " << y << ")";
      if (x == state.cursorX && y == state.cursorY) {
        ASSERT_TRUE(ShowsCrosshair(page, x, y, colour));
      } else {
        ASSERT_TRUE(FilledWith(page, x, y, x + 8, y + 8, colour));
      }
    }
  }
  for (int k = 0; k <= 40; ++k) {
    ASSERT_TRUE(FilledWith(page, 10 * k, 0, 10 * k, 300, kGrey)) << "vertical grid line " << k;
  }
  for (int k = 0; k <= 30; ++k) {
    ASSERT_TRUE(FilledWith(page, 0, 10 * k, 400, 10 * k, kGrey)) << "horizontal grid line " << k;
  }
}

TEST(Tablet, CellsSetInSeveralColoursAreMirroredInTheImageWindow) {
  // The corners map to the window's corners: (1, 1) to (426, 21), (391, 291)
  // to (465, 50).
  const std::vector<PixelCell> cells = {{1, 1, 4},     {391, 291, 4}, {391, 1, 14},   {1, 291, 14},
                                        {201, 151, 9}, {211, 151, 2}, {201, 161, 15}, {101, 51, 7}};
  const ScriptedRun run = RunScript(PaintAtOrigins(cells) + "Right");
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_EQ(run.result.state.imageSaved, 0);
  ExpectDrawing(run, cells, 0);
}

TEST(Tablet, F3WithColourTwoOnAFreshDrawingRepaintsEveryCellAndPixel) {
  const ScriptedRun run = RunScript("F3 Down Down Esc");
  EXPECT_EQ(run.result.state.currentColour, 2);
  EXPECT_EQ(run.result.state.backgroundColour, 2);
  // A repaint is not a change to the drawing.
  EXPECT_EQ(run.result.state.imageSaved, 1);
  ExpectDrawing(run, {}, 2);
  // The current-colour box shows it, and the main menu is back.
  EXPECT_TRUE(FilledWith(run.shown, 426, 86, 465, 105, 2));
  EXPECT_TRUE(ShowsText(run.shown, 8, 63, "Space Bar Pix On ", 14));
}

TEST(Tablet, ACellPaintedInTheOldBackgroundIsRepaintedLikeAnEmptyOne) {
  // (11, 1) is painted in colour 0 while the background is 0, (21, 1) in 4;
  // then the background becomes 1 (three steps up from 4).
  const std::string script = PaintAtOrigins({{11, 1, 0}, {21, 1, 4}}) + "F3 Up Up Up Esc";
  const ScriptedRun run = RunScript(script);
  EXPECT_EQ(run.result.state.backgroundColour, 1);
  EXPECT_EQ(run.result.state.imageSaved, 0);
  ExpectDrawing(run, {{21, 1, 4}}, 1);
}

TEST(Tablet, RepaintJudgesByTheOldBackgroundAfterEarlierChanges) {
  // Background 3, one cell in 5, then the background goes to 6: only the
  // cells and pixels of colour 3 change.
  const ScriptedRun run =
      RunScript("F3 Down Down Down Esc " + ChooseColourScript(5, 3) + MoveScript(1, 1, 201, 101) + "Space F3 Down Esc");
  EXPECT_EQ(run.result.state.backgroundColour, 6);
  ExpectDrawing(run, {{201, 101, 5}}, 6);
}

TEST(Tablet, F3ToTheBackgroundItAlreadyHasTouchesNothing) {
  const ScriptedRun before = RunScript(PaintAtOrigins({{11, 11, 0}, {21, 11, 12}}));
  const ScriptedRun after =
      RunScript(PaintAtOrigins({{11, 11, 0}, {21, 11, 12}}) + ChooseColourScript(0, 12) + "F3 Esc");
  EXPECT_EQ(after.result.state.backgroundColour, 0);
  EXPECT_EQ(after.result.beeps, 0);
  // Only the current-colour box differs: it showed 12 before the choice of 0.
  EXPECT_TRUE(FilledWith(before.shown, 426, 86, 465, 105, 12));
  EXPECT_TRUE(FilledWith(after.shown, 426, 86, 465, 105, 0));
  for (int y = 0; y <= 300; ++y) {
    for (int x = 0; x <= 470; ++x) {
      const bool inBox = x >= 426 && x <= 465 && y >= 86 && y <= 105;
      if (!inBox) {
        ASSERT_EQ(after.shown.At(x, y), before.shown.At(x, y)) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace pm::test
