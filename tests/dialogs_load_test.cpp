// Loading through the whole program: F10 F3, the question, the list of image
// files, reading one into the image window, moving a smaller one, and the
// tablet rebuilt from the image window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/image_files.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/panel_text.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/shot_reader.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

std::vector<std::uint8_t> Filled(int width, int height, std::uint8_t colour) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, colour);
}

// Every tablet cell shows the colour of its image-window pixel.
void ExpectTabletMatchesImageWindow(const Page& page) {
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 40; ++column) {
      ASSERT_EQ(TabletCell(page, column, row), ImageWindowPixel(page, column, row))
          << "cell (" << column << "," << row << ")";
    }
  }
}

TEST(DialogsLoad, SavedWholeWindowLoadsBackAsTheSameDrawing) {
  ScratchDirectory scratch("load_round_trip");
  // The reference: the drawing as the menu shows it, crosshair hidden.
  RunScript(PaintScript(kSampleDrawing) + "F10 shot:drawn.png Esc", {.directory = scratch.Path()});
  const Page drawn = ReadShot(scratch.File("drawn.png"));

  // Saved, then spoiled, then loaded back over the spoiled drawing. The wait
  // lets "Save Complete" pass before the next key, so that no key stays in
  // the buffer and the shot shows the moment after Enter.
  const ScriptedRun spoiled =
      RunScript(PaintScript(kSampleDrawing) +
                    "F10 F2 Esc \"A\" \"PIC\" Enter wait:1500 Esc Space Down Space F10 F3 \"y\" Enter "
                    "shot:reloaded.png Esc",
                {.directory = scratch.Path()});
  EXPECT_EQ(DrawingDifference(drawn, ReadShot(scratch.File("reloaded.png"))), "");
  EXPECT_EQ(spoiled.result.state.imageSaved, 0) << "a load after \"Y\" still counts as unsaved";
  EXPECT_EQ(spoiled.result.beeps, 0);

  // A fresh run finds the file and loads it without a question.
  const ScriptedRun fresh = RunScript("F10 F3 Enter shot:fresh.png Esc", {.directory = scratch.Path()});
  EXPECT_EQ(DrawingDifference(drawn, ReadShot(scratch.File("fresh.png"))), "");
  EXPECT_EQ(fresh.result.state.imageSaved, 1);
}

// The list: each name cut or padded to 12 characters at column 63 of rows 6
// to 12 (the 17-space rows of the panel leave the rest blank), the highlight
// in colour 11, the others in 7.
struct ListView {
  int firstSlot;     // the slot shown on row 6
  int highlightRow;  // 6..12
};

void ExpectList(const Page& page, const std::vector<std::string>& names, const ListView& view) {
  for (int row = 6; row <= 12; ++row) {
    const int slot = view.firstSlot + row - 6;
    std::string text = slot <= static_cast<int>(names.size()) ? names[slot - 1].substr(0, 12) : "";
    text.resize(17, ' ');
    EXPECT_EQ(ReadCells(page, row, 63, 17, row == view.highlightRow ? 11 : 7), text) << "row " << row;
  }
}

TEST(DialogsLoad, ListOfTwoNamesMovesTheHighlightAndStopsAtTheLast) {
  ScratchDirectory scratch("load_list_two");
  WriteImageFile(scratch.File("DOG.img"), 1, 1, {2});
  WriteImageFile(scratch.File("CAT.img"), 1, 1, {1});
  WriteWholeFile(scratch.File("NOTES.bas"), "not an image\r\n");
  const ScriptedRun run =
      RunScript("F10 F3 shot:list.png Down shot:down.png Down shot:still.png Esc", {.directory = scratch.Path()});
  EXPECT_EQ(run.result.beeps, 0);

  const Page list = ReadShot(scratch.File("list.png"));
  const std::vector<std::string> panel = PanelRows(list);
  EXPECT_EQ(panel[0], "      HELP       ");
  EXPECT_EQ(panel[1], "Use \x18 & \x19 Keys   ");
  EXPECT_EQ(panel[2], "Return to Select ");
  EXPECT_EQ(panel[10], "                 ");
  EXPECT_EQ(panel[11], "<ESC> to exit    ");

  const std::vector<std::string> names = {"CAT.img", "DOG.img"};
  ExpectList(list, names, {1, 6});
  ExpectList(ReadShot(scratch.File("down.png")), names, {1, 7});
  ExpectList(ReadShot(scratch.File("still.png")), names, {1, 7});
}

// Ten names: the highlight walks down to row 9, the list scrolls under it
// while names lie beyond row 12, then the highlight walks on; and back up the
// same way.
TEST(DialogsLoad, ListOfTenNamesScrollsUnderTheMiddleRow) {
  ScratchDirectory scratch("load_list_ten");
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back("PIC" + std::to_string(i) + ".img");
    WriteImageFile(scratch.File(names.back()), 40, 30, Filled(40, 30, static_cast<std::uint8_t>(i + 1)));
  }
  const struct {
    const char* key;
    ListView view;
  } steps[] = {
      {"", {1, 6}},     {"Down", {1, 7}},  {"\"2\"", {1, 8}}, {"Down", {1, 9}},  {"Down", {2, 9}},  {"Down", {3, 9}},
      {"Down", {4, 9}}, {"Down", {4, 10}}, {"Down", {4, 11}}, {"Down", {4, 12}}, {"Down", {4, 12}}, {"Up", {4, 11}},
      {"Up", {4, 10}},  {"Up", {4, 9}},    {"\"8\"", {3, 9}}, {"Up", {2, 9}},    {"Up", {1, 9}},    {"Up", {1, 8}},
      {"Up", {1, 7}},   {"Up", {1, 6}},    {"Up", {1, 6}},
  };
  std::string script = "F10 F3 ";
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    script += std::string(steps[i].key) + " shot:step" + std::to_string(i) + ".png ";
  }
  const ScriptedRun run = RunScript(script + "Esc", {.directory = scratch.Path()});
  EXPECT_EQ(run.result.beeps, 0);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + " (" + steps[i].key + ")");
    ExpectList(ReadShot(scratch.File("step" + std::to_string(i) + ".png")), names, steps[i].view);
  }

  // Enter opens the highlighted name: six steps down is the seventh file.
  const ScriptedRun chosen = RunScript("F10 F3 " + Repeat("Down", 6) + "Enter Esc", {.directory = scratch.Path()});
  EXPECT_EQ(TabletCell(chosen.shown, 10, 10), 7);
  EXPECT_EQ(ImageWindowPixel(chosen.shown, 10, 10), 7);
}

// The table holds 50 names: with more files, the list ends at the 50th in
// name order and the names beyond it are neither shown nor opened.
TEST(DialogsLoad, ListHoldsTheFirstFiftyNames) {
  ScratchDirectory scratch("load_list_full");
  std::vector<std::string> names;
  for (int i = 0; i < 55; ++i) {
    names.push_back("P" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".img");
    WriteImageFile(scratch.File(names.back()), 1, 1, {static_cast<std::uint8_t>(1 + i % 15)});
  }
  const ScriptedRun run =
      RunScript("F10 F3 " + Repeat("Down", 60) + "shot:end.png Enter Esc", {.directory = scratch.Path()});
  EXPECT_EQ(run.result.beeps, 0) << "Down on the last name does nothing";
  names.resize(50);
  ExpectList(ReadShot(scratch.File("end.png")), names, {44, 12});
  // Enter opened the 50th file, P49.img, whose one pixel has colour 5.
  EXPECT_EQ(ImageWindowPixel(run.shown, 0, 0), 1 + 49 % 15);
}

// A name longer than 12 characters is shown cut, and opened whole.
TEST(DialogsLoad, LongNameIsShownCutAndOpenedWhole) {
  ScratchDirectory scratch("load_long_name");
  WriteImageFile(scratch.File("LONGERNAME12345.img"), 40, 30, Filled(40, 30, 5));
  RunScript("F10 F3 shot:list.png Enter shot:loaded.png", {.directory = scratch.Path()});
  EXPECT_EQ(ReadCells(ReadShot(scratch.File("list.png")), 6, 63, 17, 11), "LONGERNAME12     ");
  const Page loaded = ReadShot(scratch.File("loaded.png"));
  EXPECT_EQ(ImageWindowPixel(loaded, 0, 0), 5);
  EXPECT_EQ(TabletCell(loaded, 39, 29), 5);
}

// Saved as a source program only: the drawing counts as saved and there is
// no image file to list. Enter beeps and opens nothing.
TEST(DialogsLoad, EmptyListOnlyLeavesWithEscape) {
  ScratchDirectory scratch("load_empty");
  const PausedRun paused = RunScriptRecordingPauses(PaintScript(kSampleDrawing) +
                                                        "F10 F2 Esc \"B\" \"KEEP\" Enter Enter shot:before.png "
                                                        "F3 shot:list.png Down Up \"2\" \"8\" Enter Esc shot:after.png",
                                                    {.directory = scratch.Path()});
  EXPECT_EQ(paused.run.result.beeps, 1) << "only Enter beeps";
  EXPECT_EQ(paused.messages, std::vector<std::string>{"Save Complete"}) << "nothing was loaded";
  ExpectList(ReadShot(scratch.File("list.png")), {}, {1, 6});
  EXPECT_EQ(DrawingDifference(ReadShot(scratch.File("before.png")), ReadShot(scratch.File("after.png"))), "");
}

TEST(DialogsLoad, EscapeInTheListAfterYesLeavesTheDrawingCleared) {
  ScratchDirectory scratch("load_escape_after_yes");
  WriteImageFile(scratch.File("CAT.img"), 40, 30, Filled(40, 30, 3));
  const ScriptedRun blank = RunScript("F10 shot:blank.png Esc", {.directory = scratch.Path()});
  const ScriptedRun run =
      RunScript(PaintScript(kSampleDrawing) + "F10 F3 \"Y\" Esc shot:after.png", {.directory = scratch.Path()});
  EXPECT_EQ(DrawingDifference(ReadShot(scratch.File("blank.png")), ReadShot(scratch.File("after.png"))), "");
  EXPECT_EQ(run.result.state.imageSaved, 0);
  EXPECT_EQ(run.result.beeps, 0);
}

// "N" keeps the drawing and loads nothing; keys other than Y and N are
// dropped without a sound.
TEST(DialogsLoad, NoToTheQuestionKeepsTheDrawing) {
  ScratchDirectory scratch("load_no");
  WriteImageFile(scratch.File("CAT.img"), 40, 30, Filled(40, 30, 3));
  const ScriptedRun run = RunScript(
      PaintScript(kSampleDrawing) + "F10 shot:before.png F3 shot:question.png \"x\" Enter \"n\" shot:after.png",
      {.directory = scratch.Path()});
  EXPECT_EQ(ReadCells(ReadShot(scratch.File("question.png")), 23, 1, 63, 7),
            "Your Current Image has NOT been saved, Continue with Load (Y/N)");
  const Page after = ReadShot(scratch.File("after.png"));
  EXPECT_EQ(DrawingDifference(ReadShot(scratch.File("before.png")), after), "");
  EXPECT_EQ(MessageLine(after), std::string(60, ' '));
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_EQ(run.result.state.imageSaved, 0);
}

// A 20 x 10 image starts at the image window's top-left corner and moves a
// pixel a step, never out of the window: 20 steps right and 20 down at most.
struct MoveCase {
  const char* name;
  std::string keys;
  int dx, dy;
  int beeps;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class DialogsLoadSmallImage : public testing::TestWithParam<MoveCase> {};

TEST_P(DialogsLoadSmallImage, MovesInsideTheImageWindowAndRebuildsTheTablet) {
  const MoveCase& c = GetParam();
  ScratchDirectory scratch(std::string("load_small_") + c.name);
  // Colour 12 with a colour-10 top-left corner, so the position shows.
  std::vector<std::uint8_t> pixels = Filled(20, 10, 12);
  pixels[0] = 10;
  WriteImageFile(scratch.File("SMALL.img"), 20, 10, pixels);
  // Option D first: it sets the crop fields from the box, writes nothing and
  // leaves the drawing counting as saved, so F3 asks no question.
  const ScriptedRun run = RunScript("F10 F2 Esc \"D\" F3 Enter shot:placing.png " + c.keys + " Esc shot:placed.png",
                                    {.directory = scratch.Path()});
  EXPECT_EQ(run.result.beeps, c.beeps);
  EXPECT_EQ(run.result.state.cropTop, 999);
  EXPECT_EQ(run.result.state.cropBottom, 0);
  EXPECT_EQ(run.result.state.cropLeft, 999);
  EXPECT_EQ(run.result.state.cropRight, 0);
  EXPECT_EQ(run.result.state.imageSaved, 1);

  EXPECT_EQ(PanelRows(ReadShot(scratch.File("placing.png"))),
            (std::vector<std::string>{"      HELP       ", "\x18 Cursor Up      ", "\x19 Cursor Down    ",
                                      "\x1B Cursor Left    ", "\x1A Cursor Right   ", "                 ",
                                      "Use arrow keys to", "position Your    ", "Image within the ",
                                      "Image Window.    ", "                 ", "<ESC> to Return  "}));

  const Page placed = ReadShot(scratch.File("placed.png"));
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 40; ++column) {
      const bool inside = column >= c.dx && column < c.dx + 20 && row >= c.dy && row < c.dy + 10;
      const int expected = !inside ? 0 : (column == c.dx && row == c.dy ? 10 : 12);
      ASSERT_EQ(ImageWindowPixel(placed, column, row), expected) << "pixel (" << column << "," << row << ")";
    }
  }
  ExpectTabletMatchesImageWindow(placed);
}

const MoveCase kMoveCases[] = {
    {"TwentyRightAndDownThenTheTwentyFirstBeeps", Repeat("Right", 21) + Repeat("Down", 21), 20, 20, 2},
    {"LeftAndUpAtTheCornerBeep", "Left Up \"4\" \"8\"", 0, 0, 4},
    {"BackAndForth", Repeat("\"6\"", 5) + Repeat("Left", 2) + Repeat("\"2\"", 3) + "Up", 3, 2, 0},
    {"OtherKeysBeep", "Enter Space F1 \"x\"", 0, 0, 4},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogsLoadSmallImage, testing::ValuesIn(kMoveCases),
                         [](const testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

// Over another background colour the image is drawn with XOR: each stored
// colour mixed with the background.
TEST(DialogsLoad, ImageIsMixedWithAColouredBackground) {
  ScratchDirectory scratch("load_background");
  std::vector<std::uint8_t> pixels = Filled(40, 30, 0);
  pixels[0] = 12;
  WriteImageFile(scratch.File("PIC.img"), 40, 30, pixels);
  // F3 Down Esc: colour 1 becomes the background.
  const ScriptedRun run = RunScript("F3 Down Esc F10 F3 Enter Esc", {.directory = scratch.Path()});
  EXPECT_EQ(ImageWindowPixel(run.shown, 0, 0), 12 ^ 1);
  EXPECT_EQ(ImageWindowPixel(run.shown, 1, 0), 1);
  EXPECT_EQ(TabletCell(run.shown, 0, 0), 12 ^ 1);
  EXPECT_EQ(TabletCell(run.shown, 39, 29), 1);
}

}  // namespace
}  // namespace pm::test
