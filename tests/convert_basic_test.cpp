// The converter's BASIC programs run in a real GW-BASIC interpreter
// (PC-BASIC): what they PUT is read back with POINT and must be exactly the
// picture, over black and, with a mask, over a striped background of every
// colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/formats/basic_identifier.h"
#include "support/pc_basic.h"
#include "support/pixmason_process.h"
#include "support/png_files.h"
#include "support/scratch_directory.h"
#include "support/shell.h"
#include "support/whole_file.h"

namespace pm {
namespace {

namespace fs = std::filesystem;

bool HavePcBasic() { return test::FindOnPath("pcbasic") && test::FindOnPath("timeout"); }

struct Sprite {
  int width;
  int height;
  std::vector<int> colours;  // row by row; -1 is transparent (alpha 0)
};

// Every colour, neighbours differing in several planes at once.
Sprite EveryColour(int width, int height) {
  Sprite sprite{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) sprite.colours.push_back((x * 7 + y * 3 + x / 8) % 16);
  }
  return sprite;
}

// An RGBA PNG of the sprite, transparent pixels with alpha 0 (and a colour
// that is no EGA colour, which must not matter).
void WriteSpritePng(const std::string& path, const Sprite& sprite) {
  test::PngSpec spec{sprite.width, sprite.height, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}};
  for (int colour : sprite.colours) {
    if (colour < 0) {
      spec.samples.insert(spec.samples.end(), {0x12, 0x34, 0x56, 0});
      continue;
    }
    const png_color c = test::PngColour(test::kStandardEgaColours[colour]);
    spec.samples.insert(spec.samples.end(), {c.red, c.green, c.blue, 255});
  }
  test::WritePng(path, spec);
}

// An indexed PNG of the sprite: the 16 EGA colours at their numbers and a
// 17th entry that a tRNS chunk makes transparent, for the -1 pixels.
void WriteSpriteTrnsPng(const std::string& path, const Sprite& sprite) {
  test::PngSpec spec{sprite.width, sprite.height, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}};
  for (std::uint32_t rgb : test::kStandardEgaColours) spec.palette.push_back(test::PngColour(rgb));
  spec.palette.push_back(test::PngColour(0x123456));
  spec.trnsAlpha.assign(16, 255);
  spec.trnsAlpha.push_back(0);
  for (int colour : sprite.colours) spec.samples.push_back(static_cast<std::uint8_t>(colour < 0 ? 16 : colour));
  test::WritePng(path, spec);
}

// The stripes the masked programs are PUT over: one colour a row, every
// colour in turn, so each transparent pixel has a background of its own.
int Stripe(int y) { return (y / 2) % 16; }

// The generated program with a background drawn after its SCREEN line and
// the rectangle (x, y, w, h) read back with POINT into POINTS.TXT after its
// last line, then run.
std::vector<int> RunAndReadBack(const fs::path& dir, const std::string& program, bool stripes, int x, int y, int width,
                                int height, std::string& output) {
  std::istringstream lines(program);
  std::string text;
  std::string line;
  int last = 0;
  while (std::getline(lines, line)) {
    text += line + "\n";
    const int number = std::stoi(line);
    last = number;
    if (stripes && line.compare(line.find(' ') + 1, 7, "SCREEN ") == 0) {
      text += std::to_string(number + 5) + " FOR SY=0 TO 349:LINE (0,SY)-(639,SY),(SY\\2) MOD 16:NEXT SY\r\n";
    }
  }
  int number = last + 10;
  for (const std::string& readback : test::PointReadback(x, y, width, height, 0, "POINTS.TXT")) {
    text += std::to_string(number) + " " + readback + "\r\n";
    number += 10;
  }
  fs::remove(dir / "POINTS.TXT");
  const test::BasicRun run = test::RunNumberedBasic(dir, "SHOW.BAS", text);
  output = run.screenOutput;
  return test::ReadNumbers(dir / "POINTS.TXT");
}

// Pixels of -1 (alpha 0) and of `maskColour` must show the stripes, the
// others their colours.
testing::AssertionResult Shows(const std::vector<int>& actual, const Sprite& sprite, int top, bool stripes,
                               int maskColour = -1) {
  if (actual.size() != sprite.colours.size()) {
    return testing::AssertionFailure() << actual.size() << " pixels read back, " << sprite.colours.size()
                                       << " expected";
  }
  int differing = 0;
  std::ostringstream first;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const int y = static_cast<int>(i) / sprite.width;
    const int background = stripes ? Stripe(top + y) : 0;
    const bool clear = sprite.colours[i] < 0 || sprite.colours[i] == maskColour;
    const int expected = clear ? background : sprite.colours[i];
    if (actual[i] == expected) continue;
    if (differing++ == 0) {
      first << "first at (" << i % sprite.width << ", " << y << "): " << actual[i] << " instead of " << expected;
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " pixels differ, " << first.str();
}

struct ProgramCase {
  const char* name;
  Sprite sprite;
  std::vector<std::string> options;
  // The colour --mask makes transparent besides the PNG's own transparent
  // pixels: -1 for none (no --mask, or --mask alone on a PNG with alpha,
  // where opaque black must stay black).
  int maskColour;
  bool trns = false;  // an indexed PNG with tRNS instead of RGBA
};

std::vector<ProgramCase> ProgramCases() {
  Sprite holes = EveryColour(21, 9);
  // Transparent by alpha: a column at both edges, one in the middle, and
  // pixels alone; the mask colour's pixels are transparent besides.
  for (std::size_t i = 0; i < holes.colours.size(); ++i) {
    const int x = static_cast<int>(i) % holes.width;
    if (x == 0 || x == 20 || x == 9 || (i % 5 == 2)) {
      holes.colours[i] = -1;
    } else if (x == 4 || x == 15) {
      holes.colours[i] = 0;  // opaque black, which alpha alone must leave black
    }
  }
  return {
      {"gw_full", EveryColour(40, 30), {"--dialect", "gw"}, -1},
      {"gw_odd_13x7", EveryColour(13, 7), {"--dialect", "gw", "--name", "SPR"}, -1},
      {"gw_one_pixel", {1, 1, {9}}, {"--dialect", "gw"}, -1},
      {"gw_wide_17x3_screen7", EveryColour(17, 3), {"--dialect", "gw", "--screen", "7"}, -1},
      {"gw_screen9_33x5", EveryColour(33, 5), {"--dialect", "gw", "--screen", "9"}, -1},
      {"gw_large_200x60", EveryColour(200, 60), {"--dialect", "gw"}, -1},
      {"gw_screen8_40x30", EveryColour(40, 30), {"--dialect", "gw", "--screen", "8"}, -1},
      {"gw_mask_alpha_keeps_black", holes, {"--dialect", "gw", "--mask"}, -1},
      {"gw_mask_trns_keeps_black", holes, {"--dialect", "gw", "--mask", "--screen", "8"}, -1, true},
      {"gw_mask_colour5_screen7", holes, {"--dialect", "gw", "--mask", "5", "--screen", "7"}, 5},
      {"gw_mask_colour0_given", holes, {"--dialect", "gw", "--mask", "0"}, 0},
      {"qb_mask", holes, {"--mask", "--name", "HERO%"}, -1},
  };
}

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class ConvertedProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ConvertedProgramTest, PutsExactlyThePicture) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  const ProgramCase& c = GetParam();
  test::ScratchDirectory scratch(std::string("convert_basic_") + c.name);
  const fs::path dir = scratch.Path();
  if (c.trns) {
    WriteSpriteTrnsPng((dir / "in.png").string(), c.sprite);
  } else {
    WriteSpritePng((dir / "in.png").string(), c.sprite);
  }
  std::vector<std::string> arguments = {"convert", "in.png", "OUT.BAS"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const test::ProcessRun convert = test::RunProcess(arguments, "", dir.string());
  ASSERT_EQ(convert.exitStatus, 0) << convert.standardError;

  std::string program = test::ReadWholeFile(dir / "OUT.BAS");
  const bool quickBasic = std::find(c.options.begin(), c.options.end(), "gw") == c.options.end();
  if (quickBasic) {
    // The same program with numbers and the declaration GW-BASIC reads.
    std::string numbered;
    int number = 10;
    for (const std::string& line : test::SplitCrLfLines(program)) {
      numbered += std::to_string(number) + " " + test::ToGwBasicDeclaration(line) + "\r\n";
      number += 10;
    }
    program = numbered;
  } else {
    // A fragment to merge declares nothing for the whole program.
    EXPECT_EQ(program.find("DEFINT"), std::string::npos);
  }
  std::string output;
  const bool masked = std::find(c.options.begin(), c.options.end(), "--mask") != c.options.end();
  const std::vector<int> shown =
      RunAndReadBack(dir, program, masked, 100, 100, c.sprite.width, c.sprite.height, output);
  EXPECT_TRUE(Shows(shown, c.sprite, 100, masked, c.maskColour)) << "PC-BASIC printed:\n" << output;
}

INSTANTIATE_TEST_SUITE_P(Programs, ConvertedProgramTest, testing::ValuesIn(ProgramCases()),
                         [](const testing::TestParamInfo<ProgramCase>& c) { return std::string(c.param.name); });

// A sheet of frames: every frame at its place, frame k at 100 + k (W + 4)
// and on in the next row once a frame would pass the right edge.
TEST(ConvertedFrames, EveryFrameShowsAtItsPlace) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  struct Case {
    const char* name;
    int frameWidth, frameHeight, across, down;
    std::vector<std::string> options;
    int screenWidth;
  } cases[] = {
      {"gw_masked_7x5", 7, 5, 30, 2, {"--dialect", "gw", "--mask"}, 640},
      // 100 + 4 x 130 = 620: four 126-wide frames a row, so the sheet wraps.
      {"gw_wrapping_126x6", 126, 6, 2, 3, {"--dialect", "gw"}, 640},
      {"gw_screen7_wrapping_60x4", 60, 4, 4, 2, {"--dialect", "gw", "--screen", "7", "--mask", "3"}, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDirectory scratch(std::string("convert_frames_") + c.name);
    const fs::path dir = scratch.Path();
    const bool masked = std::find(c.options.begin(), c.options.end(), "--mask") != c.options.end();
    const int maskColour = std::find(c.options.begin(), c.options.end(), "3") != c.options.end() ? 3 : 0;
    // Each frame: its own colour (never the mask colour), its number in
    // pixels along the top row so frames cannot be confused, and a
    // transparent pixel at a corner of its own.
    const int count = c.across * c.down;
    auto frameColour = [&](int k) { return (k + 1) % 16 == maskColour ? 15 : (k + 1) % 16; };
    Sprite sheet{c.frameWidth * c.across, c.frameHeight * c.down, {}};
    sheet.colours.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
    std::vector<Sprite> frames(count, Sprite{c.frameWidth, c.frameHeight, {}});
    for (int k = 0; k < count; ++k) {
      Sprite& frame = frames[k];
      for (int y = 0; y < c.frameHeight; ++y) {
        for (int x = 0; x < c.frameWidth; ++x) {
          int colour = frameColour(k);
          if (y == 0 && x < c.frameWidth - 1) colour = (x + k) % 2 == 0 ? 14 : 9;
          if (masked && x == (k % 2) * (c.frameWidth - 1) && y == c.frameHeight - 1) colour = -1;
          frame.colours.push_back(colour);
          const int sx = (k % c.across) * c.frameWidth + x;
          const int sy = (k / c.across) * c.frameHeight + y;
          sheet.colours[static_cast<std::size_t>(sy) * sheet.width + sx] = colour < 0 ? maskColour : colour;
        }
      }
    }
    // The mask colour by --mask COLOUR, so the PNG is indexed here.
    test::PngSpec spec{sheet.width, sheet.height, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}};
    for (std::uint32_t rgb : test::kStandardEgaColours) spec.palette.push_back(test::PngColour(rgb));
    for (int colour : sheet.colours) spec.samples.push_back(static_cast<std::uint8_t>(colour));
    test::WritePng((dir / "sheet.png").string(), spec);
    std::vector<std::string> arguments = {"convert", "sheet.png", "SHEET.BAS", "--frames",
                                          std::to_string(c.frameWidth) + "," + std::to_string(c.frameHeight)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const test::ProcessRun convert = test::RunProcess(arguments, "", dir.string());
    ASSERT_EQ(convert.exitStatus, 0) << convert.standardError;
    const std::string program = test::ReadWholeFile(dir / "SHEET.BAS");

    // Where frame k must be, worked out here from the rule.
    std::vector<std::pair<int, int>> places;
    int x = 100, y = 100;
    for (int k = 0; k < count; ++k) {
      if (x + c.frameWidth - 1 > c.screenWidth - 1) {
        x = 100;
        y += c.frameHeight + 4;
      }
      places.push_back({x, y});
      x += c.frameWidth + 4;
    }
    ASSERT_GT(places.back().second, 100) << "the case should wrap onto a second row";
    // The whole area the frames cover, read back in one run.
    const int areaWidth = c.screenWidth - 100;
    const int areaHeight = places.back().second + c.frameHeight - 100;
    std::string output;
    const std::vector<int> area = RunAndReadBack(dir, program, masked, 100, 100, areaWidth, areaHeight, output);
    ASSERT_EQ(area.size(), static_cast<std::size_t>(areaWidth * areaHeight)) << output;
    for (int k = 0; k < count; ++k) {
      std::vector<int> shown;
      for (int fy = 0; fy < c.frameHeight; ++fy) {
        for (int fx = 0; fx < c.frameWidth; ++fx) {
          shown.push_back(area[(places[k].second - 100 + fy) * areaWidth + places[k].first - 100 + fx]);
        }
      }
      EXPECT_TRUE(Shows(shown, frames[k], places[k].second, masked)) << "frame " << k << "\n" << output;
    }
  }
}

// A sheet's memory image read as it is: its GW-BASIC program plays the
// frames in turn at (100,100), each PUT over the last, round and round, and
// a key ends it. The program's wait for a key also records frame k the
// first time it is up (a GOSUB added to that one line), four frames in all.
TEST(ConvertedFrames, ASheetPlaysItsFramesInTurnAtOnePlace) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  test::ScratchDirectory scratch("convert_sheet_animation");
  const fs::path dir = scratch.Path();
  // Three frames of 7 x 5, each of every colour from its own start, so a
  // frame PUT by XOR over the one before would show other colours.
  constexpr int kWidth = 7, kHeight = 5, kCount = 3;
  std::vector<Sprite> frames;
  test::PngSpec spec{kWidth * kCount, kHeight, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}};
  for (std::uint32_t rgb : test::kStandardEgaColours) spec.palette.push_back(test::PngColour(rgb));
  spec.samples.assign(static_cast<std::size_t>(kWidth * kCount * kHeight), 0);
  for (int k = 0; k < kCount; ++k) {
    Sprite frame{kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int colour = (x + 2 * y + 5 * k + 1) % 16;
        frame.colours.push_back(colour);
        spec.samples[static_cast<std::size_t>(y * kWidth * kCount + k * kWidth + x)] =
            static_cast<std::uint8_t>(colour);
      }
    }
    frames.push_back(frame);
  }
  test::WritePng((dir / "walk.png").string(), spec);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"convert", "walk.png", "WALK.img", "--frames", "7,5"},
        std::vector<std::string>{"convert", "WALK.img", "WALK.BAS", "--dialect", "gw", "--name", "WALK"}}) {
    const test::ProcessRun convert = test::RunProcess(arguments, "", dir.string());
    ASSERT_EQ(convert.exitStatus, 0) << convert.standardError;
  }
  const std::string program = test::ReadWholeFile(dir / "WALK.BAS");
  const std::string look = "IF INKEY$<>\"\" THEN";
  const std::size_t at = program.find(look);
  ASSERT_NE(at, std::string::npos) << program;
  ASSERT_EQ(program.find(look, at + 1), std::string::npos) << program;

  std::string recording = program;
  recording.insert(at, "GOSUB 60000:");
  recording = "5 PK%=-1:NK%=0:OPEN \"POINTS.TXT\" FOR OUTPUT AS 1\r\n" + recording +
              "60000 IF WALKK%=PK% THEN RETURN\r\n"
              "60010 PK%=WALKK%:FOR PY=100 TO 104:FOR PX=100 TO 106:PRINT #1,POINT(PX,PY):NEXT:NEXT\r\n"
              "60020 NK%=NK%+1:IF NK%=4 THEN CLOSE 1:SYSTEM\r\n"
              "60030 RETURN\r\n";
  const test::BasicRun run = test::RunNumberedBasic(dir, "REC.BAS", recording);
  const std::vector<int> shown = test::ReadNumbers(dir / "POINTS.TXT");
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(4 * kWidth * kHeight)) << run.screenOutput << "\n" << program;
  for (int turn = 0; turn < 4; ++turn) {
    const std::vector<int> one(shown.begin() + turn * kWidth * kHeight, shown.begin() + (turn + 1) * kWidth * kHeight);
    EXPECT_TRUE(Shows(one, frames[static_cast<std::size_t>(turn % kCount)], 100, false)) << "turn " << turn;
  }

  // A key waiting before it starts: the first frame is shown and the
  // program goes on past the animation.
  fs::remove(dir / "POINTS.TXT");
  std::istringstream lines(program);
  std::string line;
  int last = 0;
  while (std::getline(lines, line)) last = std::stoi(line);
  std::string text = program;
  int number = last + 10;
  for (const std::string& readback : test::PointReadback(100, 100, kWidth, kHeight, 0, "POINTS.TXT")) {
    text += std::to_string(number) + " " + readback + "\r\n";
    number += 10;
  }
  std::ofstream(dir / "KEY.BAS", std::ios::binary) << text;
  const test::BasicRun keyed = test::RunPcBasic(dir, "KEY.BAS -k x", "KEY.out");
  EXPECT_TRUE(Shows(test::ReadNumbers(dir / "POINTS.TXT"), frames[0], 100, false)) << keyed.screenOutput;
}

// Two converted sprites used as the README says: each LOADed and RENUMbered
// to a place of its own, then MERGEd into a game whose variables have the
// names any game has (SPEED, I, X, Y, K, S). Both sprites PUT exactly, and
// the game's arithmetic is what it would be without them.
TEST(ConvertedPrograms, MergeIntoAGameWithoutTouchingItsVariables) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  test::ScratchDirectory scratch("convert_merge");
  const fs::path dir = scratch.Path();
  Sprite hero = EveryColour(11, 5);
  hero.colours[3] = -1;
  hero.colours[0] = 0;  // opaque black
  WriteSpritePng((dir / "hero.png").string(), hero);
  const Sprite ghost = EveryColour(12, 4);  // two frames of 6 x 4
  WriteSpritePng((dir / "ghost.png").string(), ghost);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"convert", "hero.png", "HERO.BAS", "--dialect", "gw", "--mask", "--name", "HERO"},
        std::vector<std::string>{"convert", "ghost.png", "GHOST.BAS", "--dialect", "gw", "--frames", "6,4", "--name",
                                 "GHOST"}}) {
    const test::ProcessRun convert = test::RunProcess(arguments, "", dir.string());
    ASSERT_EQ(convert.exitStatus, 0) << convert.standardError;
  }
  // The hero lands on 1000.., the ghost on 3000..; the game reads the hero's
  // place back before the ghost's program clears the screen, then the
  // ghost's frames, then its own variables.
  const std::string readHero = "FOR PY=100 TO 104:FOR PX=100 TO 110:PRINT #1,POINT(PX,PY):NEXT:NEXT";
  const std::string readGhost = "FOR PY=100 TO 103:FOR PX=100 TO 115:PRINT #1,POINT(PX,PY):NEXT:NEXT";
  std::ofstream(dir / "GAME.BAS", std::ios::binary)
      << "10 SPEED=2.5:I=7:X=3.5:Y=-1.5:K=1.25:S=4.75\r\n"
      << "2000 OPEN \"HERO.TXT\" FOR OUTPUT AS 1:" << readHero << ":CLOSE 1:CLS\r\n"
      << "60000 OPEN \"GHOST.TXT\" FOR OUTPUT AS 1:" << readGhost << ":CLOSE 1\r\n"
      << "60010 SPEED=SPEED+.25:OPEN \"GAME.TXT\" FOR OUTPUT AS 1:PRINT #1,SPEED*100;I;X*2;Y*2;K*4;S*4:CLOSE 1\r\n"
      << "60020 SYSTEM\r\n";
  const test::BasicRun run = test::RunBasicCommands(
      dir, {"LOAD \"HERO.BAS\"", "RENUM 1000", "SAVE \"HERO.BAS\",A", "LOAD \"GHOST.BAS\"", "RENUM 3000",
            "SAVE \"GHOST.BAS\",A", "LOAD \"GAME.BAS\"", "MERGE \"HERO.BAS\"", "MERGE \"GHOST.BAS\"", "RUN"});
  EXPECT_EQ(test::ReadNumbers(dir / "GAME.TXT"), (std::vector<int>{275, 7, 7, -3, 5, 19})) << run.screenOutput;
  EXPECT_TRUE(Shows(test::ReadNumbers(dir / "HERO.TXT"), hero, 100, false)) << run.screenOutput;
  // The two frames side by side, 4 pixels apart.
  std::vector<int> frames;
  const std::vector<int> area = test::ReadNumbers(dir / "GHOST.TXT");
  ASSERT_EQ(area.size(), 16u * 4) << run.screenOutput;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (x < 6 || x >= 10) frames.push_back(area[static_cast<std::size_t>(y * 16 + x)]);
    }
  }
  std::vector<int> expected;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) expected.push_back(ghost.colours[static_cast<std::size_t>(y * 12 + x)]);
  }
  // Frame 0 is columns 0..5 of the sheet, frame 1 columns 6..11: the order
  // read back above is the sheet's own, row by row.
  EXPECT_EQ(frames, expected);
}

// A GW-BASIC program too large for GW-BASIC's memory is written all the
// same, with one line of warning; the converter's reckoning is close enough
// that a picture just under the limit runs without one and a picture just
// over it stops with "Out of memory" in PC-BASIC.
TEST(ConvertedPrograms, WarnsWhenGwBasicMemoryWillNotHoldTheProgram) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  struct Case {
    const char* name;
    int width, height;
    bool masked, fits;
  } cases[] = {
      {"just_fits_210x120", 210, 120, false, true},
      {"just_too_large_220x120", 220, 120, false, false},
      {"masked_200x120", 200, 120, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDirectory scratch(std::string("convert_memory_") + c.name);
    const fs::path dir = scratch.Path();
    WriteSpritePng((dir / "in.png").string(), EveryColour(c.width, c.height));
    std::vector<std::string> arguments = {"convert", "in.png", "BIG.BAS", "--dialect", "gw"};
    if (c.masked) arguments.push_back("--mask");
    const test::ProcessRun convert = test::RunProcess(arguments, "", dir.string());
    EXPECT_EQ(convert.exitStatus, 0) << convert.standardError;
    if (c.fits) {
      EXPECT_EQ(convert.standardError, "");
    } else {
      EXPECT_EQ(
          convert.standardError.rfind("pixmason convert: warning: BIG.BAS: the program and its arrays take about ", 0),
          0u)
          << convert.standardError;
      EXPECT_NE(convert.standardError.find("more than the 60300 GW-BASIC has free"), std::string::npos);
      EXPECT_EQ(std::count(convert.standardError.begin(), convert.standardError.end(), '\n'), 1);
    }
    std::string program = test::ReadWholeFile(dir / "BIG.BAS");
    program += "65000 OPEN \"DONE.TXT\" FOR OUTPUT AS 1:PRINT #1,1:CLOSE 1:SYSTEM\r\n";
    const test::BasicRun run = test::RunNumberedBasic(dir, "RUN.BAS", program);
    EXPECT_EQ(fs::exists(dir / "DONE.TXT"), c.fits) << run.screenOutput;
    EXPECT_EQ(run.screenOutput.find("Out of memory") != std::string::npos, !c.fits) << run.screenOutput;
  }
}

// The reserved words the name check refuses for GW-BASIC are exactly the
// ones the interpreter refuses as array names, among them and QuickBASIC's
// further words: each is DIMmed on a line of its own, and the lines that
// fail are noted by an error handler.
TEST(ConvertedNames, GwBasicRefusesTheReservedWordsTheCheckRefuses) {
  if (!HavePcBasic()) GTEST_SKIP() << "pcbasic is not installed (Debian package python3-pcbasic)";
  test::ScratchDirectory scratch("convert_names");
  std::vector<std::string> names;
  for (std::string_view word : GwBasicReservedWords()) names.emplace_back(word);
  const std::size_t gwWords = names.size();
  for (std::string_view word : QuickBasicOnlyReservedWords()) names.emplace_back(word);
  // Names that hold or start with a reserved word are names all the same.
  for (const char* name : {"IMAGE", "TOTAL", "PRINTER", "IMAGEMASK", "LOOPFRAME", "FORM", "TERM"})
    names.push_back(name);
  std::string program = "10 ON ERROR GOTO 60000\r\n20 OPEN \"REFUSED.TXT\" FOR OUTPUT AS 1\r\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    program += std::to_string(100 + 10 * i) + " DIM " + names[i] + "(1)\r\n";
  }
  program += std::to_string(100 + 10 * names.size()) + " CLOSE 1:SYSTEM\r\n";
  program += "60000 PRINT #1,(ERL-100)\\10:RESUME NEXT\r\n";
  const test::BasicRun run = test::RunNumberedBasic(scratch.Path(), "NAMES.BAS", program);
  std::vector<bool> refused(names.size(), false);
  for (int index : test::ReadNumbers(fs::path(scratch.Path()) / "REFUSED.TXT")) {
    ASSERT_GE(index, 0);
    ASSERT_LT(static_cast<std::size_t>(index), names.size()) << run.screenOutput;
    refused[static_cast<std::size_t>(index)] = true;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(refused[i], i < gwWords) << names[i]
                                       << (refused[i] ? " is refused by PC-BASIC" : " is taken by PC-BASIC");
    EXPECT_EQ(BasicNameProblem(names[i], BasicDialect::GwBasic).has_value(), i < gwWords) << names[i];
  }
}

}  // namespace
}  // namespace pm
