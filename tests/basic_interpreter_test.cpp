// The files the editor saves, run in a real BASIC interpreter (PC-BASIC), and
// shapes captured with GET there, loaded in the editor. The interpreter's
// screen is the judge: what the generated program PUTs at (100,100), and what
// the editor shows after a load, must be the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/work_area.h"
#include "support/key_script.h"
#include "support/pc_basic.h"
#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"

namespace pm {
namespace {

namespace fs = std::filesystem;
using test::Cell;
using test::CellRect;
using test::KeyScript;

constexpr int kPutX = 100;  // where the generated program shows its image
constexpr int kPutY = 100;
constexpr int kMemoryImageHeader = 7;

bool HavePcBasic() { return test::FindOnPath("pcbasic") && test::FindOnPath("timeout"); }

// Pixels of a rectangle, row by row.
std::vector<int> PagePixels(const Page& page, int x, int y, int width, int height) {
  std::vector<int> pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) pixels.push_back(page.At(x + column, y + row));
  }
  return pixels;
}

// The rectangle's pixels with a ring of colour 0 around it: what a PUT on a
// cleared screen must leave, read back with a one-pixel margin.
std::vector<int> WithBlackRing(const std::vector<int>& pixels, int width, int height) {
  std::vector<int> framed((width + 2) * (height + 2), 0);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      framed[(row + 1) * (width + 2) + column + 1] = pixels[row * width + column];
    }
  }
  return framed;
}

// One failure naming the first differing pixel and how many differ, rather
// than hundreds of lines.
testing::AssertionResult SamePixels(const std::vector<int>& actual, const std::vector<int>& expected, int width) {
  if (actual.size() != expected.size()) {
    return testing::AssertionFailure() << actual.size() << " pixels read back, " << expected.size() << " expected";
  }
  int differing = 0;
  std::ostringstream first;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (differing++ == 0) {
      first << "first at column " << i % width << ", row " << i / width << ": " << actual[i] << " instead of "
            << expected[i];
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " of " << actual.size() << " pixels differ, " << first.str();
}

std::vector<std::int16_t> MemoryImageWords(const std::string& bytes) {
  std::vector<std::int16_t> words;
  for (std::size_t i = kMemoryImageHeader; i + 1 < bytes.size(); i += 2) {
    auto low = static_cast<std::uint8_t>(bytes[i]);
    auto high = static_cast<std::uint8_t>(bytes[i + 1]);
    words.push_back(static_cast<std::int16_t>(low | high << 8));
  }
  return words;
}

// ---- Saved by the editor, run in the interpreter ----

struct Drawing {
  const char* name;          // typed as the file name, so at most 8 characters
  std::vector<Cell> before;  // painted first
  int background;            // then chosen with F3 (0: no F3)
  std::vector<Cell> after;   // painted on that background
  CellRect saved;
  std::vector<int> mustShow;  // colours the saved rectangle holds, so the keys are known to have drawn
};

std::vector<Cell> Pattern(const CellRect& area, int (*colourOf)(int column, int row)) {
  std::vector<Cell> cells;
  for (int row = area.row; row < area.row + area.height; ++row) {
    for (int column = area.column; column < area.column + area.width; ++column) {
      int colour = colourOf(column, row);
      if (colour != 0) cells.push_back({column, row, colour});
    }
  }
  return cells;
}

std::vector<Drawing> Drawings() {
  // Every colour, in an arrangement where neighbouring pixels differ in
  // several planes at once.
  auto everyColour = [](int column, int row) { return (column * 7 + row * 3 + column / 8) % kColourCount; };
  auto diagonal = [](int column, int row) { return (column * 5 + row * 11) % kColourCount; };
  // Painted around the saved rectangles, so a capture one pixel off shows.
  std::vector<Cell> oneCell = {{16, 10, 12}, {17, 10, 5}, {18, 10, 14}, {16, 11, 3}, {17, 11, 9},
                               {18, 11, 6},  {16, 12, 1}, {17, 12, 15}, {18, 12, 10}};
  std::vector<Cell> odd = Pattern({5, 3, 13, 7}, diagonal);
  for (int row = 2; row <= 10; ++row) odd.insert(odd.end(), {{4, row, 15}, {18, row, 15}});
  // High bits of words: colour 15 across 16 pixels gives -1 words, a lone
  // pixel at the start of a word's high byte gives -32768.
  std::vector<Cell> topBit;
  for (int column = 8; column < 24; ++column) topBit.push_back({column, 20, 15});
  topBit.insert(topBit.end(), {{16, 21, 9}, {8, 22, 8}, {23, 22, 12}, {15, 22, 11}});
  return {
      {"FULL",
       Pattern({0, 0, 40, 30}, everyColour),
       0,
       {},
       {0, 0, 40, 30},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"ONE", oneCell, 0, {}, {17, 11, 1, 1}, {9}},
      {"ODD", odd, 0, {}, {5, 3, 13, 7}, {0, 3, 5, 8, 11, 14}},
      {"WIDE", Pattern({19, 21, 21, 9}, diagonal), 0, {}, {19, 21, 21, 9}, {0, 1, 7, 13}},
      {"TOPBIT", topBit, 0, {}, {8, 20, 16, 3}, {0, 8, 9, 11, 12, 15}},
      // Cells of colour 0 on a green background, and a colour-5 cell that
      // keeps its colour through the repaint.
      {"BACKGRD",
       {{25, 15, 5}},
       2,
       {{24, 14, 0}, {33, 19, 0}, {26, 16, 14}, {27, 16, 9}, {28, 17, 0}, {30, 18, 12}},
       {24, 14, 10, 6},
       {0, 2, 5, 9, 12, 14}},
  };
}

void PrintTo(const Drawing& drawing, std::ostream* out) { *out << drawing.name; }

class SavedProgramTest : public testing::TestWithParam<Drawing> {};

TEST_P(SavedProgramTest, ShowsTheSavedRectangleInBasic) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  const Drawing& drawing = GetParam();
  const CellRect& rect = drawing.saved;
  test::ScratchDirectory scratch(std::string("basic_") + drawing.name);
  const fs::path& directory = scratch.Path();

  KeyScript keys;
  keys.Paint(drawing.before);
  if (drawing.background != 0) keys.ChooseBackground(drawing.background);
  keys.Paint(drawing.after).Save(rect, "C", drawing.name);
  test::BinaryRun run = test::RunPixmason(keys.Text(), "", directory.string());
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  ASSERT_TRUE(run.haveShot);
  ASSERT_EQ(run.report["cropLeft"], std::to_string(kImageLeft + rect.column));
  ASSERT_EQ(run.report["cropTop"], std::to_string(kImageTop + rect.row));
  ASSERT_EQ(run.report["cropRight"], std::to_string(kImageLeft + rect.column + rect.width - 1));
  ASSERT_EQ(run.report["cropBottom"], std::to_string(kImageTop + rect.row + rect.height - 1));
  ASSERT_EQ(run.report["backgroundColour"], std::to_string(drawing.background));

  std::vector<int> saved =
      PagePixels(run.shot, kImageLeft + rect.column, kImageTop + rect.row, rect.width, rect.height);
  for (int colour : drawing.mustShow) {
    ASSERT_NE(std::find(saved.begin(), saved.end(), colour), saved.end()) << "colour " << colour << " not drawn";
  }
  std::vector<int> expected = WithBlackRing(saved, rect.width, rect.height);
  const int readWidth = rect.width + 2;

  // The generated program, numbered, with its declaration in GW-BASIC form.
  std::string source = test::ReadWholeFile(directory / (std::string(drawing.name) + ".bas"));
  ASSERT_FALSE(source.empty()) << "no " << drawing.name << ".bas was saved";
  std::vector<std::string> program;
  for (const std::string& line : test::SplitCrLfLines(source)) program.push_back(test::ToGwBasicDeclaration(line));
  auto readback = test::PointReadback(kPutX, kPutY, rect.width, rect.height, 1, "BAS.TXT");
  program.insert(program.end(), readback.begin(), readback.end());
  test::BasicRun basRun = test::RunBasic(directory, "FROMBAS.BAS", program);
  EXPECT_TRUE(SamePixels(test::ReadNumbers(directory / "BAS.TXT"), expected, readWidth))
      << "the .bas program in PC-BASIC; it printed:\n"
      << basRun.screenOutput;

  // The memory image's words, handed over as DATA and PUT the same way.
  std::string image = test::ReadWholeFile(directory / (std::string(drawing.name) + ".img"));
  ASSERT_GT(image.size(), static_cast<std::size_t>(kMemoryImageHeader)) << "no " << drawing.name << ".img was saved";
  std::vector<std::int16_t> words = MemoryImageWords(image);
  std::vector<std::string> loader = {"DEFINT A-Z", "DIM A(1000)",
                                     "FOR I=0 TO " + std::to_string(words.size() - 1) + ":READ A(I):NEXT", "SCREEN 9",
                                     "PUT (" + std::to_string(kPutX) + "," + std::to_string(kPutY) + "),A,PSET"};
  readback = test::PointReadback(kPutX, kPutY, rect.width, rect.height, 1, "IMG.TXT");
  loader.insert(loader.end(), readback.begin(), readback.end());
  for (const std::string& line : test::DataLines(words)) loader.push_back(line);
  test::BasicRun imgRun = test::RunBasic(directory, "FROMIMG.BAS", loader);
  EXPECT_TRUE(SamePixels(test::ReadNumbers(directory / "IMG.TXT"), expected, readWidth))
      << "the .img words in PC-BASIC; it printed:\n"
      << imgRun.screenOutput;
}

INSTANTIATE_TEST_SUITE_P(Drawings, SavedProgramTest, testing::ValuesIn(Drawings()),
                         [](const testing::TestParamInfo<Drawing>& drawing) {
                           return std::string(drawing.param.name);
                         });

// ---- Captured with GET in the interpreter, loaded in the editor ----

struct Shape {
  const char* name;
  int left;  // where the interpreter draws it, away from the corner so
  int top;   // the shape's own coordinates are no help
  int width;
  int height;
  std::vector<std::string> drawing;  // BASIC statements
  int right;                         // positioning moves after the load
  int down;
};

std::vector<Shape> Shapes() {
  return {
      {"FULLSHAP",
       200,
       50,
       40,
       30,
       {"LINE (200,50)-(239,79),1,BF", "CIRCLE (219,64),11,14", "PAINT (219,64),4,14", "LINE (200,50)-(239,79),15,B",
        "LINE (201,51)-(238,78),10", "LINE (238,51)-(201,78),13", "PSET (239,79),8", "PSET (200,79),0",
        "LINE (208,53)-(208,76),11", "LINE (233,52)-(235,77),6,BF"},
       0,
       0},
      {"SMALL",
       301,
       203,
       13,
       7,
       {"LINE (301,203)-(313,209),9", "LINE (313,203)-(301,209),12", "PSET (301,203),15", "PSET (313,209),3",
        "LINE (305,205)-(309,207),7,B", "PSET (307,206),8"},
       5,
       3},
  };
}

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// Every tablet cell's 9 x 9 interior in the colour of its image-window pixel,
// except the crosshair's two bars, XORed over the cell it stands on.
testing::AssertionResult TabletShows(const Page& page, const std::vector<int>& window, int cursorX, int cursorY) {
  const int crosshairBar = kCellInterior / 2;
  int differing = 0;
  std::ostringstream first;
  for (int row = 0; row < kTabletRows; ++row) {
    for (int column = 0; column < kTabletColumns; ++column) {
      const int x = 1 + column * kTabletCellPitch;
      const int y = 1 + row * kTabletCellPitch;
      const int colour = window[row * kTabletColumns + column];
      for (int dy = 0; dy < kCellInterior; ++dy) {
        for (int dx = 0; dx < kCellInterior; ++dx) {
          if (x == cursorX && y == cursorY && (dx == crosshairBar || dy == crosshairBar)) continue;
          if (page.At(x + dx, y + dy) == colour) continue;
          if (differing++ == 0) {
            first << "first in cell (" << column << ", " << row << ") at (" << x + dx << ", " << y + dy
                  << "): " << int{page.At(x + dx, y + dy)} << " instead of " << colour;
          }
        }
      }
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " tablet pixels differ, " << first.str();
}

class GetInBasicTest : public testing::TestWithParam<Shape> {};

TEST_P(GetInBasicTest, LoadsInTheEditorAsTheSamePixels) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  const Shape& shape = GetParam();
  test::ScratchDirectory scratch(std::string("basic_") + shape.name);
  const fs::path& directory = scratch.Path();
  const int elements = 2 + 2 * shape.height * ((shape.width + 7) / 8);

  const int originX = shape.left;
  const int originY = shape.top;
  std::vector<std::string> program = {"DEFINT A-Z", "DIM A(1000)", "SCREEN 9"};
  program.insert(program.end(), shape.drawing.begin(), shape.drawing.end());
  std::ostringstream get;
  get << "GET (" << originX << "," << originY << ")-(" << originX + shape.width - 1 << "," << originY + shape.height - 1
      << "),A";
  program.push_back(get.str());
  program.push_back("OPEN \"WORDS.TXT\" FOR OUTPUT AS 2:FOR I=0 TO " + std::to_string(elements - 1) +
                    ":PRINT #2,A(I):NEXT:CLOSE 2");
  auto readback = test::PointReadback(originX, originY, shape.width, shape.height, 0, "POINTS.TXT");
  program.insert(program.end(), readback.begin(), readback.end());
  test::BasicRun basic = test::RunBasic(directory, "DRAW.BAS", program);
  std::vector<int> words = test::ReadNumbers(directory / "WORDS.TXT");
  std::vector<int> shown = test::ReadNumbers(directory / "POINTS.TXT");
  ASSERT_EQ(words.size(), static_cast<std::size_t>(elements)) << basic.screenOutput;
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(shape.width * shape.height)) << basic.screenOutput;
  ASSERT_EQ(words[0], shape.width);
  ASSERT_EQ(words[1], shape.height);

  // A memory image as BSAVE lays it out: FD, segment, offset 0, a length of
  // 4 N bytes, the N words and as many zero bytes again.
  std::string file = {'\xFD', '\x34', '\x12', '\0', '\0'};
  const int length = 4 * elements;
  file += static_cast<char>(length & 0xFF);
  file += static_cast<char>(length >> 8);
  for (int word : words) {
    file += static_cast<char>(word & 0xFF);
    file += static_cast<char>((word >> 8) & 0xFF);
  }
  file.append(2 * elements, '\0');
  std::ofstream(directory / (std::string(shape.name) + ".img"), std::ios::binary) << file;

  KeyScript keys;
  keys.Key("F10").Key("F3").Key("Enter");
  if (shape.width != kTabletColumns || shape.height != kTabletRows) {
    keys.Key("Right", shape.right).Key("Down", shape.down).Key("Esc");
  }
  // Saved again whole, to compare the editor's own capture with GET's words.
  const bool fullSize = shape.width == kTabletColumns && shape.height == kTabletRows;
  if (fullSize) keys.Key("F2").Crop({}).Type("A").Type("BACK").Key("Enter");
  keys.Key("Esc");
  test::BinaryRun run = test::RunPixmason(keys.Text(), "", directory.string());
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  ASSERT_TRUE(run.haveShot);

  // The image window: the shape where it was placed, background elsewhere.
  std::vector<int> expected(kTabletColumns * kTabletRows, 0);
  for (int row = 0; row < shape.height; ++row) {
    for (int column = 0; column < shape.width; ++column) {
      expected[(row + shape.down) * kTabletColumns + column + shape.right] = shown[row * shape.width + column];
    }
  }
  std::vector<int> window = PagePixels(run.shot, kImageLeft, kImageTop, kTabletColumns, kTabletRows);
  EXPECT_TRUE(SamePixels(window, expected, kTabletColumns)) << "the image window";

  EXPECT_TRUE(TabletShows(run.shot, expected, std::stoi(run.report["cursorX"]), std::stoi(run.report["cursorY"])));

  if (fullSize) {
    std::string back = test::ReadWholeFile(directory / "BACK.img");
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kMemoryImageHeader + length));
    std::vector<std::int16_t> saved = MemoryImageWords(back);
    std::vector<int> capture(saved.begin(), saved.begin() + elements);
    EXPECT_EQ(capture, words) << "the editor's capture of the loaded image against GET's words";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GetInBasicTest, testing::ValuesIn(Shapes()),
                         [](const testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

}  // namespace
}  // namespace pm
