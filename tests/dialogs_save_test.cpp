// The save through the whole program: F10 F2, the crop box, the options, the
// names, and the files the save leaves in a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/formats/source_program.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/panel_text.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/shot_reader.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

// A few cells in several colours, the corners of the tablet among them.
const std::vector<Cell> kDrawing = {{0, 0, 4},   {1, 0, 4},  {39, 0, 9},  {20, 15, 15},
                                    {21, 15, 8}, {0, 29, 2}, {39, 29, 14}};

std::vector<std::uint8_t> WindowPixels(const std::vector<Cell>& cells) {
  std::vector<std::uint8_t> pixels(40 * 30, 0);
  for (const Cell& cell : cells) pixels[cell.row * 40 + cell.column] = static_cast<std::uint8_t>(cell.colour);
  return pixels;
}

// imageBuffer as a save of `image` leaves it: the image, then zero words.
ImageArray BufferHolding(const ImageArray& image) {
  ImageArray buffer = NewImageBuffer();
  std::copy(image.begin(), image.end(), buffer.begin());
  return buffer;
}

std::string ImageBytes(const ImageArray& image) {
  std::string bytes;
  for (int i = 0; i < static_cast<int>(image.size()) * 2; ++i) bytes.push_back(static_cast<char>(ImageByte(image, i)));
  return bytes;
}

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DialogsSave, WholeWindowImageFileHoldsTheDrawingAndAZeroTail) {
  ScratchDirectory scratch("save_whole");
  const ScriptedRun run =
      RunScript(PaintScript(kDrawing) + "F10 F2 Esc \"A\" \"WHOLE\" Enter Esc", {.directory = scratch.Path()});
  EXPECT_EQ(run.result.state.imageSaved, 1);
  EXPECT_EQ(run.result.beeps, 0);

  const std::string file = ReadWholeFile(scratch.File("WHOLE.img"));
  ASSERT_EQ(file.size(), 1215u);
  EXPECT_EQ(file.substr(0, 1), "\xFD");
  EXPECT_EQ(file.substr(3, 4), std::string("\x00\x00\xB8\x04", 4));
  const std::string image = ImageBytes(PackImage(40, 30, WindowPixels(kDrawing)));
  ASSERT_EQ(image.size(), 604u);
  EXPECT_EQ(file.substr(7, 604), image);
  EXPECT_EQ(file.substr(7 + 604), std::string(604, '\0'));
}

struct OptionCase {
  const char* name;
  std::string keys;  // from the options panel on
  bool imageFile;
  bool sourceProgram;
  int imageSaved;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class DialogsSaveOptions : public testing::TestWithParam<OptionCase> {};

// Keys other than A to D, Escape among them, are dropped without a sound
// before the letter, in either case, counts.
TEST_P(DialogsSaveOptions, WriteTheChosenFilesWithTheSameImage) {
  const OptionCase& c = GetParam();
  ScratchDirectory scratch(std::string("save_option_") + c.name);
  const ScriptedRun run = RunScript(PaintScript(kDrawing) + "F10 F2 Esc Esc Enter \"x\" F1 Space " + c.keys + " Esc",
                                    {.directory = scratch.Path()});
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_EQ(run.result.state.imageSaved, c.imageSaved);

  std::vector<std::string> expected;
  if (c.imageFile) expected.push_back("CAT.img");
  if (c.sourceProgram) expected.push_back("CAT.bas");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(scratch.Path()), expected);

  const ImageArray buffer = BufferHolding(PackImage(40, 30, WindowPixels(kDrawing)));
  if (c.imageFile) {
    EXPECT_EQ(ReadWholeFile(scratch.File("CAT.img")).substr(7, 604), ImageBytes(buffer).substr(0, 604));
  }
  if (c.sourceProgram) {
    EXPECT_EQ(ReadWholeFile(scratch.File("CAT.bas")), SourceProgramText("IMAGE", buffer, 302));
  }
}

const OptionCase kOptionCases[] = {
    {"UpperA", "\"A\" \"CAT\" Enter", true, false, 1},
    {"LowerA", "\"a\" \"CAT\" Enter", true, false, 1},
    {"LowerB", "\"b\" \"CAT\" Enter Enter", false, true, 1},
    {"UpperC", "\"C\" \"CAT\" Enter Enter", true, true, 1},
    {"LowerC", "\"c\" \"CAT\" Enter Enter", true, true, 1},
    {"UpperD", "\"D\"", false, false, 0},
    {"LowerD", "\"d\"", false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogsSaveOptions, testing::ValuesIn(kOptionCases),
                         [](const testing::TestParamInfo<OptionCase>& param) { return std::string(param.param.name); });

// The box around the bottom-right cell alone: a 1 x 1 capture, N = 4.
TEST(DialogsSave, OneCellBoxGivesTheSmallestFiles) {
  ScratchDirectory scratch("save_one_cell");
  const std::string box = Repeat("Right", 39) + Repeat("Down", 29);
  const ScriptedRun run = RunScript(PaintScript({{39, 29, 9}}) + "F10 F2 " + box + "Esc \"C\" \"ONE\" Enter Enter Esc",
                                    {.directory = scratch.Path()});
  EXPECT_EQ(run.result.state.cropLeft, 465);
  EXPECT_EQ(run.result.state.cropRight, 465);
  EXPECT_EQ(run.result.state.cropTop, 50);
  EXPECT_EQ(run.result.state.cropBottom, 50);

  // Colour 9 is planes 0 and 3; the image's 8 bytes are followed by 8 zeros.
  const std::string expected(
      "\xFD\x3C\x1F\x00\x00\x10\x00"
      "\x01\x00\x01\x00\x80\x00\x00\x80"
      "\x00\x00\x00\x00\x00\x00\x00\x00",
      23);
  const std::string file = ReadWholeFile(scratch.File("ONE.img"));
  ASSERT_EQ(file.size(), 23u);
  EXPECT_EQ(file.substr(0, 1) + file.substr(3), expected.substr(0, 1) + expected.substr(3));
  const std::string program = ReadWholeFile(scratch.File("ONE.bas"));
  EXPECT_NE(program.find("DIM IMAGE( 5 ) AS INTEGER\r\n"), std::string::npos);
  EXPECT_EQ(program, SourceProgramText("IMAGE", BufferHolding(PackImage(1, 1, {9})), 4));
}

// The prompts are yellow, as the options panel left the colour, and each
// field shows its starting text right after its prompt.
TEST(DialogsSave, NameFieldsFollowTheirPrompts) {
  ScratchDirectory scratch("save_prompts");
  const ScriptedRun run =
      RunScript("F10 F2 Esc shot:options.png \"c\" \"CAT\" shot:file.png Enter shot:array.png \"S\" Enter Esc",
                {.directory = scratch.Path()});
  EXPECT_EQ(
      PanelRows(ReadShot(scratch.File("options.png"))),
      (std::vector<std::string>{"      HELP       ", "Save Option?     ", "                 ", "A) Bsave to file ",
                                "B) QB Source     ", "C) Both          ", "D) No Save       ", "                 ",
                                "Note: Only files ", "in Bsave format  ", "can be reloaded. ", "                 "}));

  const Page file = ReadShot(scratch.File("file.png"));
  EXPECT_EQ(MessageLine(file, 14), "Enter name of output file (EXT will be appended)? CAT       ");

  const Page array = ReadShot(scratch.File("array.png"));
  EXPECT_EQ(MessageLine(array, 14), "Enter name of image array (Up to 8 Characters)? IMAGE       ");

  // "S" overwrote the first letter of the array name.
  EXPECT_NE(ReadWholeFile(scratch.File("CAT.bas")).find("DIM SMAGE( 303 ) AS INTEGER\r\n"), std::string::npos);
  EXPECT_EQ(run.result.state.imageSaved, 1);
}

// After a save the menu stays open, the box is gone from the tablet, and a
// second save can follow at once.
TEST(DialogsSave, MenuStaysOpenAndTheBoxIsRemoved) {
  ScratchDirectory scratch("save_twice");
  RunScript(PaintScript(kDrawing) + "F10 shot:before.png F2 " + Repeat("Right", 8) +
                "Esc \"A\" \"ONE\" Enter shot:after.png "
                "F2 Esc \"a\" \"TWO\" Enter shot:again.png",
            {.directory = scratch.Path()});
  const Page before = ReadShot(scratch.File("before.png"));
  for (const char* shot : {"after.png", "again.png"}) {
    SCOPED_TRACE(shot);
    const Page after = ReadShot(scratch.File(shot));
    EXPECT_EQ(DrawingDifference(before, after), "");
    EXPECT_EQ(PanelRows(after), kSaveExitPanel);
    EXPECT_EQ(MessageLine(after), std::string(60, ' '));
  }
  EXPECT_EQ(ReadWholeFile(scratch.File("ONE.img")).size(), 7u + 4u * ImageArrayElements(32, 30));
  EXPECT_EQ(ReadWholeFile(scratch.File("TWO.img")).size(), 1215u);
}

}  // namespace
}  // namespace pm::test
