// Undo and redo through the whole program: every kind of change of the
// drawing, taken back and made again, with the whole image window and tablet
// checked against the drawing expected at each point; the history's limit,
// the redo side a new change drops, and a save in between.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/drawing_checks.h"
#include "support/image_files.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

constexpr int kColumns = 40, kRows = 30;
constexpr const char* kUndo = "chr:26 ";
constexpr const char* kRedo = "chr:25 ";

using Drawing = ExpectedDrawing;

// The start drawing of most cases: a few cells in three colours, one of them
// on the left edge and one on the top edge, with a closed ring of colour 4
// around cell (2, 2).
const std::vector<Cell> kStart = {{1, 1, 4}, {2, 1, 4}, {3, 1, 4}, {1, 2, 4}, {3, 2, 4}, {1, 3, 4},
                                  {2, 3, 4}, {3, 3, 4}, {0, 5, 9}, {6, 0, 2}, {7, 1, 2}};

struct StepCase {
  const char* name;
  std::string setup;  // reaches the drawing before the step
  Drawing before;     // what it shows then
  std::string step;   // one step of the history
  // What the step shows; nothing where other tests pin it down (the
  // character entry's glyph).
  std::optional<Drawing> after;
  int backgroundAfter = 0;
  // An image file PIC.IMG the step loads: width, height, pixels row by row.
  struct ImageFile {
    int width, height;
    std::vector<std::uint8_t> pixels;
  };
  std::optional<ImageFile> file = std::nullopt;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// The setup ends on colour 2 with the crosshair on cell (7, 1).
const std::string kStartScript = PaintScript(kStart);

// The tablet's pointer position over the centre of cell (column, row).
std::string PointAt(int column, int row) {
  return "move:" + std::to_string(10 * column + 5) + "," + std::to_string(10 * row + 5) + " ";
}

Drawing StartWith(const std::function<void(Drawing&)>& change) {
  Drawing d = Drawing::Of(kStart);
  change(d);
  return d;
}

// A drawing whose cell (column, row) shows what `from` shows at
// `source(column, row)`.
Drawing Moved(const Drawing& from, const std::function<std::pair<int, int>(int, int)>& source) {
  Drawing d;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const auto [c, r] = source(column, row);
      d.Set(column, row, from.At(c, r));
    }
  }
  return d;
}

const Drawing kStartDrawing = Drawing::Of(kStart);

// A whole window of colour stripes, and a 3 x 2 image of three colours.
std::vector<std::uint8_t> Stripes() {
  std::vector<std::uint8_t> pixels;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) pixels.push_back(static_cast<std::uint8_t>((column + row) % 16));
  }
  return pixels;
}
Drawing StripesDrawing() {
  Drawing d;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) d.Set(column, row, (column + row) % 16);
  }
  return d;
}
const std::vector<std::uint8_t> kSmallImage = {1, 2, 3, 3, 2, 1};

const StepCase kStepCases[] = {
    {"SpaceFill", kStartScript, kStartDrawing, "Down Space ", StartWith([](Drawing& d) { d.Set(7, 2, 2); })},
    {"FillInsideTheRing", kStartScript + "F2 Down Esc Left Left Left Left Left Down ", kStartDrawing, "\"g\" ",
     StartWith([](Drawing& d) { d.Set(2, 2, 3); })},
    // The background around the ring, both diagonal cells (6, 0) and (7, 1)
    // and the ring itself stay; every other cell of colour 0 takes 3.
    {"FillTheBackground", kStartScript + "F2 Down Esc Down Down Down ", kStartDrawing, "\"G\" ",
     StartWith([](Drawing& d) {
       for (auto& cell : d.cells) cell = cell == 0 ? 3 : cell;
       d.Set(2, 2, 0);
     })},
    {"FlipLeftToRight", kStartScript, kStartDrawing, "\"h\" ",
     Moved(kStartDrawing,
           [](int c, int r) {
             return std::pair{kColumns - 1 - c, r};
           })},
    {"FlipTopToBottom", kStartScript, kStartDrawing, "\"V\" ",
     Moved(kStartDrawing,
           [](int c, int r) {
             return std::pair{c, kRows - 1 - r};
           })},
    // Ctrl+Left, Ctrl+Right, Ctrl+Up, Ctrl+Down; the column or row that
    // leaves comes back on the other side.
    {"ShiftLeft", kStartScript, kStartDrawing, "ext:115 ",
     Moved(kStartDrawing,
           [](int c, int r) {
             return std::pair{(c + 1) % kColumns, r};
           })},
    {"ShiftRight", kStartScript, kStartDrawing, "ext:116 ",
     Moved(kStartDrawing,
           [](int c, int r) {
             return std::pair{(c + kColumns - 1) % kColumns, r};
           })},
    {"ShiftUp", kStartScript, kStartDrawing, "ext:141 ",
     Moved(kStartDrawing,
           [](int c, int r) {
             return std::pair{c, (r + 1) % kRows};
           })},
    {"ShiftDown", kStartScript, kStartDrawing, "ext:145 ",
     Moved(kStartDrawing,
           [](int c, int r) {
             return std::pair{c, (r + kRows - 1) % kRows};
           })},
    // The drawing tools, from the crosshair on (7, 1) in colour 2; each
    // step ends with Escape, which takes the mark away again (and beeps).
    {"LineFromTheMark", kStartScript, kStartDrawing, "\"M\" Right Right Right Right Down Down \"L\" Esc ",
     StartWith([](Drawing& d) { d.Set(8, 2, 2).Set(9, 2, 2).Set(10, 3, 2).Set(11, 3, 2); })},
    {"BoxOutline", kStartScript, kStartDrawing, "\"m\" Right Right Right Down Down \"r\" Esc ",
     StartWith([](Drawing& d) {
       for (int column = 7; column <= 10; ++column) d.Set(column, 1, 2).Set(column, 3, 2);
       d.Set(7, 2, 2).Set(10, 2, 2);
     })},
    {"FilledBox", kStartScript, kStartDrawing, "\"M\" Left Down \"b\" Esc ",
     StartWith([](Drawing& d) { d.Set(6, 1, 2).Set(6, 2, 2).Set(7, 2, 2); })},
    // A 5 x 5 box: its ellipse is the edge without the four corners.
    {"Ellipse", kStartScript, kStartDrawing, "\"M\" Right Right Right Right Down Down Down Down \"E\" Esc ",
     StartWith([](Drawing& d) {
       for (int i = 8; i <= 10; ++i) d.Set(i, 1, 2).Set(i, 5, 2);
       for (int i = 2; i <= 4; ++i) d.Set(7, i, 2).Set(11, i, 2);
     })},
    // The ring of colour 4 around (2, 2) cut away.
    {"Cut", kStartScript + "Left Left Left Left Left Left ", kStartDrawing, "\"M\" Right Right Down Down \"x\" Esc ",
     StartWith([](Drawing& d) {
       for (int row = 1; row <= 3; ++row) d.Set(1, row, 0).Set(2, row, 0).Set(3, row, 0);
     })},
    // The ring copied (the copy is no step) and pasted at (10, 10), its
    // middle of the background colour included.
    {"Paste", kStartScript + "Left Left Left Left Left Left \"M\" Right Right Down Down \"c\" Esc ", kStartDrawing,
     Repeat("Right", 7) + Repeat("Down", 7) + "\"P\" ", StartWith([](Drawing& d) {
       for (int row = 10; row <= 12; ++row) d.Set(10, row, 4).Set(11, row, 4).Set(12, row, 4);
       d.Set(11, 11, 0);
     })},
    // The ring pasted over (7, 1): its middle of the background colour lets
    // the cell of colour 2 show through.
    {"TransparentPaste", kStartScript + "Left Left Left Left Left Left \"M\" Right Right Down Down \"C\" Esc ",
     kStartDrawing, "Right Right Right Up Up Up \"t\" ", StartWith([](Drawing& d) {
       for (int row = 0; row <= 2; ++row) d.Set(6, row, 4).Set(7, row, 4).Set(8, row, 4);
       d.Set(7, 1, 2);
     })},
    // Mirror drawing about the centre line: the cell and its mirror image
    // are one step.
    {"MirroredSpace", kStartScript, kStartDrawing, "Down \"S\" Space \"s\" ",
     StartWith([](Drawing& d) { d.Set(7, 2, 2).Set(32, 2, 2); })},
    {"MirroredMouseStroke", kStartScript, kStartDrawing,
     "\"S\" F4 " + PointAt(5, 10) + "ldown wait:5 " + PointAt(6, 10) + "wait:5 lup F4 \"S\" ",
     StartWith([](Drawing& d) { d.Set(5, 10, 2).Set(6, 10, 2).Set(34, 10, 2).Set(33, 10, 2); })},
    {"ClearAfterYes", kStartScript, kStartDrawing, "F5 F2 \"y\" Esc ", Drawing::Blank(0)},
    {"CharacterEntry", kStartScript, kStartDrawing, "F5 F12 \"65\" Enter Esc ", std::nullopt},
    // Colour 5 replaces the background wherever it shows; the cells painted
    // keep their colours.
    {"BackgroundWithF3", kStartScript, kStartDrawing, "F3 Down Down Down Esc ", StartWith([](Drawing& d) {
       for (auto& cell : d.cells) cell = cell == 0 ? 5 : cell;
     }),
     5},
    // The mouse mode's F3: the swatch of colour 5 (left column, sixth row)
    // chosen with a right click.
    {"BackgroundInTheMouseMode", kStartScript, kStartDrawing,
     "F4 wait:10 F3 wait:10 move:440,200 wait:10 rclick wait:20 F4 ", StartWith([](Drawing& d) {
       for (auto& cell : d.cells) cell = cell == 0 ? 5 : cell;
     }),
     5},
    // One stroke from press to release over three cells, one of which
    // (7, 1) already has the colour.
    {"MouseStroke", kStartScript, kStartDrawing,
     "F4 " + PointAt(5, 1) + "ldown wait:5 " + PointAt(6, 1) + "wait:5 " + PointAt(7, 1) + "wait:5 lup F4 ",
     StartWith([](Drawing& d) { d.Set(5, 1, 2).Set(6, 1, 2); })},
    {"MouseClick", kStartScript, kStartDrawing, "F4 " + PointAt(30, 20) + "lclick F4 ",
     StartWith([](Drawing& d) { d.Set(30, 20, 2); })},
    // The question's "Y" clears the drawing, then the image comes in: one
    // step, whether the image is full-size, moved into place, or none at all.
    {"LoadFullSize", kStartScript, kStartDrawing, "F10 F3 \"y\" Enter Esc ", StripesDrawing(), 0,
     StepCase::ImageFile{kColumns, kRows, Stripes()}},
    {"LoadMovedIntoPlace", kStartScript, kStartDrawing, "F10 F3 \"y\" Enter Right Right Down Esc Esc ",
     Drawing().Set(2, 1, 1).Set(3, 1, 2).Set(4, 1, 3).Set(2, 2, 3).Set(3, 2, 2).Set(4, 2, 1), 0,
     StepCase::ImageFile{3, 2, kSmallImage}},
    {"LoadLeftAtTheList", kStartScript, kStartDrawing, "F10 F3 \"y\" Esc Esc ", Drawing::Blank(0), 0,
     StepCase::ImageFile{3, 2, kSmallImage}},
};

class UndoRedo : public testing::TestWithParam<StepCase> {};

// The step, then Ctrl+Z, Ctrl+Y, and Ctrl+Z twice more: back through the step
// to the drawing before it, and one step further.
TEST_P(UndoRedo, TakesTheStepBackAndMakesItAgain) {
  const StepCase& c = GetParam();
  ScratchDirectory scratch(std::string("undo_") + c.name);
  const ScriptOptions options{.directory = scratch.Path()};
  if (c.file) WriteImageFile(scratch.File("PIC.IMG"), c.file->width, c.file->height, c.file->pixels);
  const ScriptedRun before = RunScript(c.setup, options);
  ASSERT_TRUE(Shows(before, c.before)) << "before the step";
  const ScriptedRun done = RunScript(c.setup + c.step, options);
  ASSERT_FALSE(Shown(done) == c.before) << "the step changed nothing";
  if (c.after) {
    ASSERT_TRUE(Shows(done, *c.after)) << "after the step";
  }
  EXPECT_EQ(done.result.state.backgroundColour, c.backgroundAfter);
  const Drawing after = Shown(done);

  const ScriptedRun undone = RunScript(c.setup + c.step + kUndo, options);
  EXPECT_TRUE(Shows(undone, c.before)) << "after the undo";
  EXPECT_EQ(undone.result.beeps, done.result.beeps) << "the undo beeped";
  EXPECT_EQ(undone.result.state.backgroundColour, before.result.state.backgroundColour);
  EXPECT_EQ(undone.result.state.imageSaved, 0);
  // What the undo leaves alone.
  EXPECT_EQ(undone.result.state.currentColour, done.result.state.currentColour);
  EXPECT_EQ(undone.result.state.cursorX, done.result.state.cursorX);
  EXPECT_EQ(undone.result.state.cursorY, done.result.state.cursorY);
  EXPECT_EQ(undone.result.state.cropTop, done.result.state.cropTop);
  EXPECT_EQ(undone.result.state.cropLeft, done.result.state.cropLeft);

  const ScriptedRun redone = RunScript(c.setup + c.step + kUndo + kRedo, options);
  EXPECT_TRUE(Shows(redone, after)) << "after the redo";
  EXPECT_EQ(redone.result.state.backgroundColour, c.backgroundAfter);
  EXPECT_EQ(redone.result.beeps, done.result.beeps);

  // One more undo than the redo took back: the setup's last Space goes too.
  const ScriptedRun further = RunScript(c.setup + c.step + kUndo + kRedo + kUndo + kUndo, options);
  const Cell last = kStart.back();
  EXPECT_TRUE(Shows(further, Drawing(c.before).Set(last.column, last.row, 0))) << "a step further back";
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, UndoRedo, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& each) { return std::string(each.param.name); });

TEST(UndoRedo, WithNothingToTakeEachBeepsOnceAndChangeNothing) {
  const ScriptedRun fresh = RunScript("");
  struct Case {
    const char* keys;
    int beeps;
  };
  const Case cases[] = {{kUndo, 1}, {kRedo, 1}, {"chr:26 chr:26 chr:25 chr:25 chr:25", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ScriptedRun run = RunScript(c.keys);
    EXPECT_EQ(run.result.beeps, c.beeps);
    EXPECT_EQ(run.result.state.imageSaved, 1);
    EXPECT_EQ(DrawingDifference(fresh.shown, run.shown), "");
  }
  // Once the one step is undone, only redo has something to take. A Space
  // in the colour the cell has is no step at all.
  const ScriptedRun both = RunScript("Space F2 Down Esc Right Space " + std::string(kUndo) + kUndo + kRedo + kRedo);
  EXPECT_EQ(both.result.beeps, 2);
}

// 1,001 cells set one after another: the first one's step is the oldest and
// goes when the 1,001st is kept, so the 1,001st undo beeps and leaves it.
TEST(UndoRedo, KeepsTheLastThousandSteps) {
  std::string paint = "F2 Down Esc ";
  Drawing all;
  for (int i = 0; i < 1001; ++i) {
    const int column = i % kColumns, row = i / kColumns;
    all.Set(column, row, 1);
    paint += "Space Right ";
    if (column == kColumns - 1) paint += "Down ";
  }
  const std::string undoAll = Repeat("chr:26", 1000);
  const ScriptedRun undone = RunScript(paint + undoAll);
  EXPECT_EQ(undone.result.beeps, 0);
  EXPECT_TRUE(Shows(undone, Drawing().Set(0, 0, 1)));

  const ScriptedRun oneMore = RunScript(paint + undoAll + kUndo);
  EXPECT_EQ(oneMore.result.beeps, 1);
  EXPECT_TRUE(Shows(oneMore, Drawing().Set(0, 0, 1)));

  const ScriptedRun redone = RunScript(paint + undoAll + kUndo + Repeat("chr:25", 1001));
  EXPECT_EQ(redone.result.beeps, 2);
  EXPECT_TRUE(Shows(redone, all));
}

TEST(UndoRedo, ANewChangeAfterAnUndoDropsWhatCouldBeRedone) {
  // Cell (7, 1) is undone, then (7, 2) painted instead.
  const ScriptedRun run = RunScript(kStartScript + kUndo + "Down Space " + kRedo);
  EXPECT_EQ(run.result.beeps, 1);
  EXPECT_TRUE(Shows(run, Drawing(kStartDrawing).Set(7, 1, 0).Set(7, 2, 2)));
}

// A save in the middle of the history: the steps before it can still be
// undone and redone, the drawing counts as unsaved again, and the crop box
// the save chose stays.
TEST(UndoRedo, ReachesBackAcrossASave) {
  ScratchDirectory scratch("undo_across_save");
  const std::string saved = kStartScript + KeyScript().Save({1, 1, 38, 28}, "A", "PIC").Text();
  const ScriptedRun save = RunScript(saved, {.directory = scratch.Path()});
  ASSERT_EQ(save.result.state.imageSaved, 1);
  ASSERT_EQ(save.result.state.cropTop, 22);
  const ScriptedRun undone = RunScript(saved + kUndo + kUndo, {.directory = scratch.Path()});
  EXPECT_TRUE(Shows(undone, Drawing(kStartDrawing).Set(7, 1, 0).Set(6, 0, 0)));
  EXPECT_EQ(undone.result.state.imageSaved, 0);
  EXPECT_EQ(undone.result.beeps, 0);
  EXPECT_EQ(undone.result.state.cropTop, save.result.state.cropTop);
  EXPECT_EQ(undone.result.state.cropBottom, save.result.state.cropBottom);
  EXPECT_EQ(undone.result.state.cropLeft, save.result.state.cropLeft);
  EXPECT_EQ(undone.result.state.cropRight, save.result.state.cropRight);
  const ScriptedRun redone = RunScript(saved + kUndo + kUndo + kRedo + kRedo, {.directory = scratch.Path()});
  EXPECT_TRUE(Shows(redone, kStartDrawing));
  EXPECT_EQ(redone.result.state.imageSaved, 0);
}

// Each command clears imageSaved, except a fill in the colour its region
// already has, which changes nothing and makes no step.
TEST(DrawingCommands, EachChangeCountsAsUnsaved) {
  ScratchDirectory scratch("commands_unsaved");
  const std::string saved = kStartScript + "F10 F2 Esc \"A\" \"PIC\" Enter Esc ";
  for (const char* command :
       {"\"g\"", "\"h\"", "\"H\"", "\"v\"", "\"V\"", "ext:115", "ext:116", "ext:141", "ext:145", kUndo}) {
    SCOPED_TRACE(command);
    const ScriptedRun run = RunScript(saved + "Left " + command, {.directory = scratch.Path()});
    EXPECT_EQ(run.result.state.imageSaved, 0);
    EXPECT_EQ(run.result.beeps, 0);
  }
  // The crosshair's cell (7, 1) is of colour 2 already.
  const ScriptedRun same = RunScript(saved + "\"G\"", {.directory = scratch.Path()});
  EXPECT_EQ(same.result.state.imageSaved, 1);
  EXPECT_TRUE(Shows(same, kStartDrawing));
  const ScriptedRun undone = RunScript(saved + "\"G\" " + kUndo, {.directory = scratch.Path()});
  EXPECT_TRUE(Shows(undone, Drawing(kStartDrawing).Set(7, 1, 0)));
}

// The region is the cells of one colour joined left, right, up and down,
// never diagonally, and stops at the tablet's edges.
TEST(DrawingCommands, FillStaysInsideItsRegion) {
  const std::vector<Cell> diagonal = {{2, 0, 4}, {1, 1, 4}, {0, 2, 4}};
  Drawing split;
  for (int column = 0; column < kColumns; ++column) {
    split.Set(column, 10, 1);
    for (int row = 0; row < 10; ++row) split.Set(column, row, 6);
  }
  struct Case {
    const char* name;
    std::string script;  // ends on the fill's cell in colour 6
    Drawing expected;
  };
  const Case cases[] = {
      // A diagonal line of colour 4 from (2, 0) to (0, 2) fences the corner:
      // the cells (0, 0), (1, 0) and (0, 1) inside it join only each other.
      {"CornerBehindADiagonal", PaintScript(diagonal) + "Up Up F2 Down Down Esc ",
       Drawing().Set(2, 0, 4).Set(1, 1, 4).Set(0, 2, 4).Set(0, 0, 6).Set(1, 0, 6).Set(0, 1, 6)},
      // The line's cells touch only at corners, so each is a region alone.
      {"OneCellOfADiagonal", PaintScript(diagonal) + "Up Right F2 Down Down Esc ",
       Drawing().Set(2, 0, 4).Set(1, 1, 6).Set(0, 2, 4)},
      // A row of colour 1 across the tablet splits it in two; the fill from
      // the row above takes the upper part and does not wrap round the
      // tablet's top edge to the lower part.
      {"AboveAWallAcrossTheTablet",
       "F2 Down Esc " + Repeat("Down", 10) + Repeat("Space Right", 40) + "Up F2 " + Repeat("Down", 5) + "Esc ", split},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Shows(RunScript(c.script + "\"g\""), c.expected));
  }
}

}  // namespace
}  // namespace pm::test
