// pixmason FILE and pixmason --headless --script S FILE: the editor starts
// with the picture in the image window's top-left corner and the tablet
// rebuilt from it, counting as saved; a sheet .img, or a PNG sheet with
// --frames, with all its frames; a file that cannot be used is one line and
// exit status 4 before anything opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/work_area.h"
#include "support/image_files.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/page_text.h"
#include "support/pixmason_process.h"
#include "support/png_files.h"
#include "support/scratch_directory.h"
#include "support/shot_reader.h"
#include "support/whole_file.h"

namespace pm {
namespace {

using test::Cell;
using test::KeyScript;

// Pixel (x, y) of frame `frame`: frames 0 to 15 differ from each other at
// every pixel.
int ColourAt(int x, int y, int frame = 0) { return (x * 5 + y * 3 + x / 8 + 7 * frame) % 16; }

// A palette PNG of `across` x `down` frames of `width` x `height` pixels,
// frame k (row after row) drawn with ColourAt(x, y, k).
void WriteSheetPng(const std::string& path, int width, int height, int across = 1, int down = 1) {
  test::PngSpec spec{width * across, height * down, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}};
  for (std::uint32_t rgb : test::kStandardEgaColours) spec.palette.push_back(test::PngColour(rgb));
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      const int frame = (y / height) * across + x / width;
      spec.samples.push_back(static_cast<std::uint8_t>(ColourAt(x % width, y % height, frame)));
    }
  }
  test::WritePng(path, spec);
}

// Every tablet cell and image-window pixel shows frame `frame` of
// `width` x `height` in the top-left corner, the crosshair on cell (0, 0)
// XORed over its colour.
testing::AssertionResult ShowsDrawing(const Page& page, int width, int height, int frame = 0) {
  for (int row = 0; row < kTabletRows; ++row) {
    for (int column = 0; column < kTabletColumns; ++column) {
      const int expected = column < width && row < height ? ColourAt(column, row, frame) : 0;
      if (test::ImageWindowPixel(page, column, row) != expected) {
        return testing::AssertionFailure() << "image window (" << column << ", " << row << ") is "
                                           << test::ImageWindowPixel(page, column, row) << ", expected " << expected;
      }
      const int x = 10 * column + 1;
      const int y = 10 * row + 1;
      const testing::AssertionResult cell = column == 0 && row == 0
                                                ? test::ShowsCrosshair(page, x, y, expected)
                                                : test::FilledWith(page, x, y, x + 8, y + 8, expected);
      if (!cell) return cell;
    }
  }
  return testing::AssertionSuccess();
}

// "Frame k of n" under the message line, trailing blanks removed; empty
// while there is one frame.
std::string FrameLine(const Page& page) {
  std::string line = test::ReadCells(page, 24, 1, 14, 7);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Shots of the frames a script visits: "shot:DIR/shotK.png" before the key
// that leaves each, read back after the run.
struct FrameVisit {
  std::string key;  // the key that comes to this frame; empty for the start
  int frame;        // 0-based
};
std::string VisitScript(const std::string& dir, const std::vector<FrameVisit>& visits) {
  std::string script;
  for (std::size_t i = 0; i < visits.size(); ++i) {
    script += visits[i].key + " shot:" + dir + "/shot" + std::to_string(i) + ".png\n";
  }
  return script;
}
testing::AssertionResult ShowsVisits(const std::string& dir, const std::vector<FrameVisit>& visits, int width,
                                     int height, int count) {
  for (std::size_t i = 0; i < visits.size(); ++i) {
    const Page page = test::ReadShot(dir + "/shot" + std::to_string(i) + ".png");
    const std::string where = "frame " + std::to_string(visits[i].frame + 1) + " after '" + visits[i].key + "': ";
    if (testing::AssertionResult shows = ShowsDrawing(page, width, height, visits[i].frame); !shows) {
      return testing::AssertionFailure() << where << shows.message();
    }
    const std::string line = "Frame " + std::to_string(visits[i].frame + 1) + " of " + std::to_string(count);
    if (FrameLine(page) != line) return testing::AssertionFailure() << where << "the line says " << FrameLine(page);
  }
  return testing::AssertionSuccess();
}

TEST(OpenFile, StartsWithTheEditorsOwnImageAndSavesItBackUnchanged) {
  test::ScratchDirectory scratch("open_file_img");
  const std::string dir = scratch.Path();
  std::vector<Cell> cells;
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 40; ++column) {
      if (ColourAt(column, row) != 0) cells.push_back({column, row, ColourAt(column, row)});
    }
  }
  KeyScript draw;
  draw.Paint(cells).Save({}, "C", "FULL");
  ASSERT_EQ(test::RunPixmason(draw.Text(), "", dir).exitStatus, 0);
  const std::string saved = test::ReadWholeFile(dir + "/FULL.img");
  ASSERT_EQ(saved.size(), 1215u);

  // The .img, and the .bas of option B read back: straight to the menu,
  // nothing unsaved, so F4 leaves without a question.
  for (const char* file : {"FULL.img", "FULL.bas"}) {
    SCOPED_TRACE(file);
    std::filesystem::remove(dir + "/AGAIN.img");
    const std::string keys = "shot:" + dir + "/start.png F10 F2 Esc \"A\" \"AGAIN\" Enter Esc F10 F4";
    test::BinaryRun run = test::RunPixmason(keys, file, dir);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.report["exit"], "quit");
    EXPECT_EQ(run.report["beeps"], "0");
    EXPECT_TRUE(ShowsDrawing(test::ReadShot(dir + "/start.png"), 40, 30));
    EXPECT_EQ(test::ReadWholeFile(dir + "/AGAIN.img"), saved);
  }
}

TEST(OpenFile, SmallerPicturesStandInTheTopLeftCorner) {
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"odd", 13, 7}, {"one", 1, 1}, {"column", 1, 30}, {"row", 40, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDirectory scratch(std::string("open_file_") + c.name);
    const std::string dir = scratch.Path();
    WriteSheetPng(dir + "/sprite.png", c.width, c.height);
    // An empty script: the run ends at the first key it waits for.
    test::BinaryRun run = test::RunPixmason("", "sprite.png", dir);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    ASSERT_TRUE(run.haveShot);
    EXPECT_TRUE(ShowsDrawing(run.shot, c.width, c.height));
    EXPECT_EQ(FrameLine(run.shot), "");
    EXPECT_EQ(run.report["imageSaved"], "1");
    EXPECT_EQ(run.report["cropLeft"], "999");
    EXPECT_EQ(run.report["cropRight"], "0");
  }
}

// A sheet starts on frame 1 of n, and the frame keys go through every frame
// of it; Save writes it back. The PNG cut with --frames is saved as the very
// sheet convert --frames makes of it, and that sheet opened again is saved
// to the same bytes once more.
TEST(OpenFile, ASheetOpensWithEveryFrameAndIsSavedBackTheSame) {
  test::ScratchDirectory scratch("open_file_sheet");
  const std::string dir = scratch.Path();
  WriteSheetPng(dir + "/walk.png", 40, 30, 3);
  ASSERT_EQ(test::RunProcess({"convert", "walk.png", "CUT.img", "--frames", "40,30"}, "", dir).exitStatus, 0);
  // PgDn on the last frame beeps.
  const std::vector<FrameVisit> visits = {{"", 0}, {"PgDn", 1}, {"PgDn", 2}, {"PgDn", 2}, {"Home", 0}, {"End", 2}};
  const struct {
    const char* arguments;
    const char* savedAs;
  } cases[] = {{"--frames 40,30 walk.png", "WALK"}, {"WALK.img", "AGAIN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string script = VisitScript(dir, visits) + "F10 F2 Esc \"A\" \"" + c.savedAs + "\" Enter Esc F10 F4";
    test::BinaryRun run = test::RunPixmason(script, c.arguments, dir);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.report["exit"], "quit");
    EXPECT_EQ(run.report["beeps"], "1");
    EXPECT_TRUE(ShowsVisits(dir, visits, 40, 30, 3));
    EXPECT_EQ(test::ReadWholeFile(dir + "/" + c.savedAs + ".img"), test::ReadWholeFile(dir + "/CUT.img"));
  }
}

// Frames smaller than the image window stand in its top-left corner, in the
// order --frames cuts them: left to right, then the next row down. A sheet
// can be as full as the editor's: 54 frames, and Ins beeps at it.
TEST(OpenFile, SmallFramesOpenInRowsInTheTopLeftCorner) {
  const struct {
    const char* name;
    int width, height, across, down;
    const char* afterInsert;
    int beeps;  // PgDn on the last frame, and Ins on a full sheet
  } cases[] = {{"rows", 13, 7, 3, 2, "Frame 7 of 7", 1}, {"full", 1, 1, 54, 1, "Frame 54 of 54", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDirectory scratch(std::string("open_file_frames_") + c.name);
    const std::string dir = scratch.Path();
    WriteSheetPng(dir + "/sheet.png", c.width, c.height, c.across, c.down);
    const int count = c.across * c.down;
    std::vector<FrameVisit> visits = {{"", 0}};
    for (int k = 1; k < count; ++k) visits.push_back({"PgDn", k});
    const std::string frames = std::to_string(c.width) + "," + std::to_string(c.height);
    test::BinaryRun run =
        test::RunPixmason(VisitScript(dir, visits) + "PgDn Ins", "--frames " + frames + " sheet.png", dir);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(ShowsVisits(dir, visits, c.width, c.height, count));
    EXPECT_EQ(run.report["beeps"], std::to_string(c.beeps));
    EXPECT_EQ(FrameLine(run.shot), c.afterInsert);
  }
}

// The editor works in FILE's directory, as if started there: a save of
// FILE's name replaces FILE, not a file of that name where the program was
// started, and the load list is FILE's directory's.
TEST(OpenFile, WorksInTheFilesOwnDirectory) {
  test::ScratchDirectory scratch("open_file_directory");
  const std::string game = scratch.File("game"), work = scratch.File("work");
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(work);
  ASSERT_EQ(test::RunPixmason(KeyScript().Paint({{0, 0, 4}}).Save({}, "A", "HERO").Text(), "", game).exitStatus, 0);
  const std::string before = test::ReadWholeFile(game + "/HERO.img");
  test::WriteWholeFile(work + "/HERO.img", "an unrelated file");

  KeyScript keys(4);
  keys.Paint({{1, 0, 2}}).Save({}, "A", "HERO").Key("F10").Key("F3").Key("shot:" + scratch.File("list.png"));
  const test::BinaryRun run = test::RunPixmason(keys.Text(), "../game/HERO.img", work);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(test::ReadWholeFile(work + "/HERO.img"), "an unrelated file");
  const std::string after = test::ReadWholeFile(game + "/HERO.img");
  EXPECT_EQ(after.size(), before.size());
  EXPECT_NE(after, before) << "FILE was not saved over";
  EXPECT_EQ(test::ReadCells(test::ReadShot(scratch.File("list.png")), 6, 63, 12, 11), "HERO.img    ");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), std::filesystem::directory_iterator{}), 1)
      << "something besides the unrelated file was written where the program started";
}

TEST(OpenFile, AFileThatCannotBeUsedIsOneLineAndNothingOpens) {
  test::ScratchDirectory scratch("open_file_errors");
  const std::string dir = scratch.Path();
  test::PngSpec wide{41, 30, PNG_COLOR_TYPE_GRAY, 8, std::vector<std::uint8_t>(41 * 30, 0), {}, {}};
  test::WritePng(dir + "/wide.png", wide);
  test::PngSpec photo{2, 1, PNG_COLOR_TYPE_RGB, 8, {0x12, 0x34, 0x56, 0, 0, 0}, {}, {}};
  test::WritePng(dir + "/photo.png", photo);
  test::WriteWholeFile(dir + "/broken.png", "\x89PNG\r\n\x1A\n and then nothing");
  test::WriteWholeFile(dir + "/HERO.bas", "PRINT 1\r\n");
  test::WriteWholeFile(dir + "/empty.img", "");
  // A 1 x 1 image whose length field claims more than imageBuffer holds: a
  // load refuses it, and so does the start, which puts it in the same buffer.
  test::WriteWholeFile(dir + "/long.img", test::MemoryImageBytes(2004, std::vector<std::uint8_t>(2004, 1)));
  // Sheets: a strip of 120 x 30, and marked .img sheets the converter
  // makes of it: two the editor cannot hold, and one whose mark is then
  // made to count 4 frames where its array holds 3.
  WriteSheetPng(dir + "/strip.png", 40, 30, 3);
  const struct {
    const char* name;
    const char* frames;
  } sheets[] = {{"BIG.img", "60,30"}, {"MANY.img", "2,30"}, {"FOUR.img", "40,30"}};
  for (const auto& sheet : sheets) {
    ASSERT_EQ(test::RunProcess({"convert", "strip.png", sheet.name, "--frames", sheet.frames}, "", dir).exitStatus, 0);
  }
  std::string four = test::ReadWholeFile(dir + "/FOUR.img");
  const std::size_t count = four.find("PMSHEET\x1A") + 8;
  ASSERT_EQ(four[count], 3);
  four[count] = 4;
  test::WriteWholeFile(dir + "/FOUR.img", four);
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"missing.img"}, "missing.img: cannot be read: No such file or directory"},
      {{"wide.png"}, "wide.png: a picture of 41 x 30 pixels does not fit the 40 x 30 image window"},
      {{"broken.png"}, "broken.png: not a PNG that can be read"},
      {{"photo.png"},
       "photo.png: the pixel at (0, 0) has the colour #123456, not an EGA colour (pixmason convert --nearest "
       "photo.png OUT.png maps it)"},
      {{"HERO.bas"}, "HERO.bas: not a program this program writes: expected a program written by pixmason"},
      {{"empty.img"}, "empty.img: not a memory image"},
      {{"long.img"}, "long.img: its header says 2004 data bytes, more than the 2002 a load holds"},
      {{"strip.png"}, "strip.png: a picture of 120 x 30 pixels does not fit the 40 x 30 image window"},
      {{"--frames", "16,16", "strip.png"},
       "strip.png: a picture of 120 x 30 pixels cannot be cut into frames of 16 x 16"},
      {{"--frames", "60,30", "strip.png"}, "strip.png: frames of 60 x 30 pixels do not fit the 40 x 30 image window"},
      {{"--frames", "2,30", "strip.png"}, "strip.png: 60 frames of 2 x 30 pixels, more than the 54 a sheet holds"},
      {{"--frames", "8,8", "missing.png"}, "missing.png: cannot be read: No such file or directory"},
      {{"BIG.img"}, "BIG.img: frames of 60 x 30 pixels do not fit the 40 x 30 image window"},
      {{"MANY.img"}, "MANY.img: 60 frames of 2 x 30 pixels, more than the 54 a sheet holds"},
      {{"FOUR.img"}, "FOUR.img: a sheet of 4 frames of 40 x 30 takes 2416 bytes, its array holds 1812"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // The scripted run, and the window with no display at all: the file's
    // line comes before the display is even looked for.
    std::vector<std::string> headlessArguments = {"--headless", "--script", "-", "--report", dir + "/report.txt"};
    headlessArguments.insert(headlessArguments.end(), c.arguments.begin(), c.arguments.end());
    const test::ProcessRun headless = test::RunProcess(headlessArguments, "F10 F4", dir);
    const test::ProcessRun window =
        test::RunProcess(c.arguments, "", dir,
                         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"}});
    // The window, which would show the file's line on its message line,
    // says next that it has no display to open on.
    for (const test::ProcessRun* run : {&headless, &window}) {
      EXPECT_EQ(run->exitStatus, 4);
      EXPECT_EQ(run->standardError.find(std::string("pixmason: ") + c.message), 0u) << run->standardError;
      EXPECT_EQ(std::count(run->standardError.begin(), run->standardError.end(), '\n'), run == &headless ? 1 : 2)
          << run->standardError;
    }
    EXPECT_TRUE(test::ReadWholeFile(dir + "/report.txt").empty()) << "the run went ahead";
  }
}

}  // namespace
}  // namespace pm
