// pixmason convert and pixmason palette through the real executable: the
// files they write against the editor's own saves and against PNG files made
// and read with libpng, their errors and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/formats/image_array.h"
#include "files/formats/memory_image_file.h"
#include "files/formats/picture.h"
#include "support/key_script.h"
#include "support/pixmason_process.h"
#include "support/png_files.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"

namespace pm {
namespace {

namespace fs = std::filesystem;
using test::Cell;
using test::CellRect;
using test::KeyScript;

// The data of a memory image file starts at this offset. Bytes 5 and 6, just before it, hold the
// data length with the low byte first.
constexpr int kHeaderBytes = 7;

// The directory goes to RunProcess along with the arguments, so the tests name their files
// relative to the scratch directory, and messages can be compared without a path in front.
test::ProcessRun Pixmason(const std::vector<std::string>& arguments, const std::string& directory) {
  return test::RunProcess(arguments, "", directory);
}

// The data words of a memory image file, read by hand after its header.
ImageArray ImageFileWords(const std::string& bytes) {
  ImageArray words;
  // The condition i + 1 < size drops an odd last byte and gives no words for a file of seven bytes
  // or fewer. Words are stored low byte first. Both bytes are cast to unsigned before they are
  // joined, because a negative char would spread its sign over the high byte: 0x34 0x12 gives
  // 0x1234, and 0xFF 0xFF gives -1.
  for (std::size_t i = kHeaderBytes; i + 1 < bytes.size(); i += 2) {
    words.push_back(
        static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  }
  return words;
}

// The picture held by a memory image file: the ImageArray at the start of
// its data.
Picture ImageFilePicture(const std::string& bytes) {
  const ImageArray words = ImageFileWords(bytes);
  // ASSERT_GE cannot be used in a function that returns a value, so the failure is recorded here
  // and the next line returns an empty picture instead of unpacking words that are not there.
  // Callers then fail on their colour comparison too.
  EXPECT_GE(words.size(), 2u);
  if (words.size() < 2) return {};
  return UnpackImage(words);
}

// The files of a directory, hidden ones (a temporary file left behind) too.
std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  // The order of directory_iterator is unspecified, so the names are sorted to compare equal to
  // literal lists. The order is by byte, with capitals before small letters: HERO.img, HEROM.img,
  // hero.png.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives a colour from 0 to 15 for coordinates that are not negative. It serves both to paint the
// drawing and to work out what a saved pixel must be, so changing it changes both sides together.
// Cell (9, 9) has 63 + 27 + 1 = 91, and 91 % 16 = 11.
int ColourAt(int x, int y) { return (x * 7 + y * 3 + x / 8) % 16; }

std::vector<Cell> EveryColourCells(const CellRect& area) {
  std::vector<Cell> cells;
  for (int row = area.row; row < area.row + area.height; ++row) {
    for (int column = area.column; column < area.column + area.width; ++column) {
      // Cells of colour 0 are not painted. The tests still expect them to read back as 0, so this
      // relies on a new drawing being colour 0 everywhere.
      if (ColourAt(column, row) != 0) cells.push_back({column, row, ColourAt(column, row)});
    }
  }
  return cells;
}

// An indexed 8-bit PNG of `colours` with the EGA palette in order.
test::PngSpec EgaIndexedPng(int width, int height, const std::vector<std::uint8_t>& colours) {
  // The colours are the samples themselves, one byte a pixel, row by row. Palette entry k is EGA
  // colour k, so an index in such a file equals its colour number and tests can compare indices
  // with colours directly.
  test::PngSpec spec{width, height, PNG_COLOR_TYPE_PALETTE, 8, colours, {}, {}};
  for (std::uint32_t rgb : test::kStandardEgaColours) spec.palette.push_back(test::PngColour(rgb));
  return spec;
}

// ---- The editor's own files ----

TEST(Convert, ImageFilesAndProgramsAreTheEditorsOwnBytes) {
  // A full window and an odd rectangle, saved by the editor with option C.
  struct Case {
    // Also the stem of the files the editor saves, which the test then reads as NAME.img and
    // NAME.bas.
    const char* name;
    CellRect rect;
  } cases[] = {{"FULL", {0, 0, 40, 30}}, {"ODD", {3, 5, 13, 7}}, {"ONE", {9, 9, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDirectory scratch(std::string("convert_editor_") + c.name);
    const std::string dir = scratch.Path();
    KeyScript keys;
    // The same full drawing is painted in each case and only the saved rectangle differs, so for
    // ODD and ONE the pixel (0, 0) of the file is a cell from inside the drawing.
    keys.Paint(EveryColourCells({0, 0, 40, 30})).Save(c.rect, "C", c.name);
    const test::BinaryRun run = test::RunPixmason(keys.Text(), "", dir);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string saved = test::ReadWholeFile(dir + "/" + c.name + ".img");
    const std::string program = test::ReadWholeFile(dir + "/" + c.name + ".bas");
    // The comparisons below are all against these bytes, so an empty save would prove nothing.
    ASSERT_FALSE(saved.empty());

    // .img -> .png -> .img gives back the same bytes, and the PNG holds the
    // drawing's colour numbers as its indices.
    ASSERT_EQ(Pixmason({"convert", std::string(c.name) + ".img", "pic.png"}, dir).exitStatus, 0);
    const test::IndexedPng png = test::ReadIndexedPng(dir + "/pic.png");
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, c.rect.width);
    ASSERT_EQ(png.height, c.rect.height);
    // The palette is written whole even when the picture uses fewer colours; the ONE case has a
    // single pixel and must still carry 16 entries.
    ASSERT_EQ(png.palette.size(), 16u);
    for (int k = 0; k < 16; ++k) {
      const png_color expected = test::PngColour(test::kStandardEgaColours[k]);
      EXPECT_EQ(png.palette[k].red, expected.red);
      EXPECT_EQ(png.palette[k].green, expected.green);
      EXPECT_EQ(png.palette[k].blue, expected.blue);
    }
    // No mask was asked for, so the PNG must have no transparency data at all, not merely opaque
    // entries.
    EXPECT_TRUE(png.trnsAlpha.empty());
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        // Pixel (0, 0) of the PNG is the cell at the corner of the saved rectangle, hence the
        // offsets. The assertion stops at the first wrong pixel, where a full window could
        // otherwise report 1,200 of them.
        ASSERT_EQ(png.indices[y * png.width + x], ColourAt(c.rect.column + x, c.rect.row + y)) << x << ", " << y;
      }
    }
    ASSERT_EQ(Pixmason({"convert", "pic.png", "BACK.img"}, dir).exitStatus, 0);
    EXPECT_EQ(test::ReadWholeFile(dir + "/BACK.img"), saved);

    // A PNG drawn elsewhere with the same pixels gives the editor's bytes too.
    test::WritePng(dir + "/drawn.png", EgaIndexedPng(png.width, png.height, png.indices));
    ASSERT_EQ(Pixmason({"convert", "drawn.png", "DRAWN.IMG"}, dir).exitStatus, 0);
    EXPECT_EQ(test::ReadWholeFile(dir + "/DRAWN.IMG"), saved);

    // The QuickBASIC program, from the .img and from the PNG.
    ASSERT_EQ(Pixmason({"convert", std::string(c.name) + ".img", "FROMIMG.bas"}, dir).exitStatus, 0);
    EXPECT_EQ(test::ReadWholeFile(dir + "/FROMIMG.bas"), program);
    // The conversion above gave no options and must produce the same program, so qb and IMAGE are
    // what convert uses by default for that .img input; here they are spelled out.
    ASSERT_EQ(Pixmason({"convert", "drawn.png", "FROMPNG.BAS", "--dialect", "qb", "--name", "IMAGE"}, dir).exitStatus,
              0);
    EXPECT_EQ(test::ReadWholeFile(dir + "/FROMPNG.BAS"), program);
  }
}

TEST(Convert, AnyPngLibpngReadsComesInAsColourNumbers) {
  // Six pixels, one row, colours 0 4 6 9 14 15, in every kind of PNG.
  const std::vector<std::uint8_t> colours = {0, 4, 6, 9, 14, 15};
  std::vector<std::uint8_t> rgb, rgba, rgb16;
  for (std::uint8_t c : colours) {
    const png_color p = test::PngColour(test::kStandardEgaColours[c]);
    rgb.insert(rgb.end(), {p.red, p.green, p.blue});
    rgba.insert(rgba.end(), {p.red, p.green, p.blue, 255});
    // A 16-bit sample takes two bytes. Repeating the 8-bit value, 0xAA as 0xAAAA, multiplies it by
    // 257, which is the exact scaling from 255 to 65535, so it returns to 0xAA whether the reader
    // rounds or takes the high byte.
    rgb16.insert(rgb16.end(), {p.red, p.red, p.green, p.green, p.blue, p.blue});
  }
  // A palette in another order: the colour decides, not the index.
  test::PngSpec shuffled{6, 1, PNG_COLOR_TYPE_PALETTE, 4, {5, 1, 2, 3, 4, 0}, {}, {}};
  // The palette holds colours 15 4 6 9 14 0, and the indices 5 1 2 3 4 0 pick 0 4 6 9 14 15 from
  // it, which is the same row as `colours`. A converter that copied indices would give 5 for the
  // first pixel.
  for (std::uint8_t c : {15, 4, 6, 9, 14, 0}) shuffled.palette.push_back(test::PngColour(test::kStandardEgaColours[c]));
  // Grey: only black, the two greys and white are EGA colours among greys.
  test::PngSpec grey{4, 1, PNG_COLOR_TYPE_GRAY, 8, {0x00, 0x55, 0xAA, 0xFF}, {}, {}};
  // Samples alternate grey and alpha. The last pixel is grey 0xAA with alpha 7, nearly
  // transparent, and must still come in as colour 7.
  test::PngSpec greyAlpha{3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0xFF, 255, 0x55, 255, 0xAA, 7}, {}, {}};
  // Samples are given one to a byte here whatever the bit depth. At one bit a 1 is white, colour
  // 15, and a 0 is black.
  test::PngSpec oneBit{5, 1, PNG_COLOR_TYPE_GRAY, 1, {1, 0, 0, 1, 1}, {}, {}};
  // Two bits, and a palette of only four entries.
  test::PngSpec twoBit{4, 2, PNG_COLOR_TYPE_PALETTE, 2, {3, 2, 1, 0, 0, 1, 2, 3}, {}, {}};
  // Index 3 is colour 1 and index 0 is colour 12, so the first row 3 2 1 0 must read as 1 2 10 12
  // and the second row as the reverse.
  for (std::uint8_t c : {12, 10, 2, 1}) twoBit.palette.push_back(test::PngColour(test::kStandardEgaColours[c]));
  // Interlacing spreads pixels over passes laid out on blocks of 8 x 8. At 9 x 9 the picture runs
  // past one block in both directions, so partly filled blocks are read as well.
  test::PngSpec interlaced = EgaIndexedPng(9, 9, {});
  interlaced.interlaced = true;
  for (int i = 0; i < 81; ++i) interlaced.samples.push_back(static_cast<std::uint8_t>((i * 7) % 16));
  struct Case {
    const char* name;
    test::PngSpec spec;
    // Colour numbers row by row, as Picture holds them, not the indices or samples of the PNG.
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {"indexed 8-bit", EgaIndexedPng(6, 1, colours), colours},
      {"indexed 4-bit, shuffled palette", shuffled, colours},
      {"RGB", {6, 1, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}}, colours},
      {"RGBA", {6, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba, {}, {}}, colours},
      {"RGB 16-bit", {6, 1, PNG_COLOR_TYPE_RGB, 16, rgb16, {}, {}}, colours},
      {"grey", grey, {0, 8, 7, 15}},
      // Any alpha but 0 is opaque.
      {"grey and alpha", greyAlpha, {15, 8, 7}},
      {"grey 1-bit", oneBit, {15, 0, 0, 15, 15}},
      {"indexed 2-bit", twoBit, {1, 2, 10, 12, 12, 10, 2, 1}},
      {"interlaced", interlaced, interlaced.samples},
  };
  test::ScratchDirectory scratch("convert_png_kinds");
  for (const Case& c : cases) {
    test::WritePng(scratch.Path() + "/in.png", c.spec);
    // OUT.img is still there from the case before. The output the user names is replaced without
    // --force, unlike a mask file, whose name convert makes up itself.
    const test::ProcessRun run = Pixmason({"convert", "in.png", "OUT.img"}, scratch.Path());
    ASSERT_EQ(run.exitStatus, 0) << c.name << ": " << run.standardError;
    const Picture picture = ImageFilePicture(test::ReadWholeFile(scratch.Path() + "/OUT.img"));
    EXPECT_EQ(picture.colours, c.expected) << c.name;
  }
}

TEST(Convert, ColoursOutsideTheEgaAreRefusedOrMappedToTheNearest) {
  test::ScratchDirectory scratch("convert_nearest");
  const std::string dir = scratch.Path();
  // Pixel 0 is an EGA colour; pixel 2, the first that is not, names the error.
  struct Pixel {
    std::uint8_t red, green, blue;
    // The EGA colour number expected with --nearest. For example #B06008 differs from brown,
    // #AA5500, by 6, 11 and 8 in its three channels, so it becomes 6.
    int nearest;
  } pixels[] = {
      {0x00, 0x00, 0xAA, 1}, {0x00, 0xAA, 0x00, 2}, {0xA0, 0x10, 0x10, 4},  {0xF0, 0xF0, 0xF0, 15},
      {0x60, 0x60, 0x60, 8}, {0xB0, 0x60, 0x08, 6}, {0x40, 0xF0, 0xF0, 11}, {0x10, 0x10, 0x10, 0},
  };
  test::PngSpec spec{4, 2, PNG_COLOR_TYPE_RGB, 8, {}, {}, {}};
  // Pixels go in row by row at width 4, so entry i is at (i % 4, i / 4), and entry 2, #A01010, is
  // the (2, 0) named in the message.
  for (const Pixel& p : pixels) spec.samples.insert(spec.samples.end(), {p.red, p.green, p.blue});
  test::WritePng(dir + "/odd.png", spec);

  const test::ProcessRun refused = Pixmason({"convert", "odd.png", "ODD.img"}, dir);
  // Status 4 is for trouble with a file or its contents; mistakes on the command line give 2.
  EXPECT_EQ(refused.exitStatus, 4);
  EXPECT_EQ(refused.standardError,
            "pixmason convert: odd.png: the pixel at (2, 0) has the colour #A01010, which is not one of the 16 EGA "
            "colours (--nearest maps it to the nearest)\n");
  // A refusal must leave neither an output nor a hidden temporary file, which is why the whole
  // directory is listed and not just ODD.img looked for.
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"odd.png"});

  const test::ProcessRun mapped = Pixmason({"convert", "odd.png", "ODD.img", "--nearest"}, dir);
  ASSERT_EQ(mapped.exitStatus, 0) << mapped.standardError;
  const Picture picture = ImageFilePicture(test::ReadWholeFile(dir + "/ODD.img"));
  // The loop below indexes eight colours, so a shorter picture has to end the test here.
  ASSERT_EQ(picture.colours.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(picture.colours[i], pixels[i].nearest) << "pixel " << i;
}

TEST(Convert, IndexedEgaPngComesBackThroughAnImageFileWithTheSamePixels) {
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"odd", 13, 7}, {"wide", 41, 3}, {"whole screen", 640, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDirectory scratch("convert_png_round_trip");
    const std::string dir = scratch.Path();
    std::vector<std::uint8_t> colours;
    // The i / 9 term makes the rows differ. With i * 7 alone each row of the 640-wide case would
    // be the same, since 640 * 7 is a multiple of 16, and a converter that repeated or swapped
    // rows would pass.
    for (int i = 0; i < c.width * c.height; ++i) colours.push_back(static_cast<std::uint8_t>((i * 7 + i / 9) % 16));
    test::WritePng(dir + "/in.png", EgaIndexedPng(c.width, c.height, colours));
    // A whole screen is too large for a memory image, so it goes PNG to PNG.
    const bool viaImage = c.width * c.height <= 41 * 3;
    if (viaImage) {
      ASSERT_EQ(Pixmason({"convert", "in.png", "MID.img"}, dir).exitStatus, 0);
      ASSERT_EQ(Pixmason({"convert", "MID.img", "out.png"}, dir).exitStatus, 0);
    } else {
      ASSERT_EQ(Pixmason({"convert", "in.png", "out.png"}, dir).exitStatus, 0);
    }
    const test::IndexedPng out = test::ReadIndexedPng(dir + "/out.png");
    // Sizes are checked before the pixels because the flat index list alone cannot tell 13 x 7
    // from 7 x 13.
    ASSERT_EQ(out.width, c.width);
    ASSERT_EQ(out.height, c.height);
    EXPECT_EQ(out.indices, colours);
  }
}

// The converter holds any memory image a length word can count: a sheet it
// wrote itself comes back though its data is more than the 2,002 bytes a
// load (and pixmason FILE) holds and refuses beyond.
TEST(Convert, ReadsAMemoryImageLongerThanALoadHolds) {
  test::ScratchDirectory scratch("convert_long_image");
  const std::string dir = scratch.Path();
  std::vector<std::uint8_t> colours;
  for (int i = 0; i < 100 * 40; ++i) colours.push_back(static_cast<std::uint8_t>((i * 5 + i / 7) % 16));
  test::WritePng(dir + "/in.png", EgaIndexedPng(100, 40, colours));
  ASSERT_EQ(Pixmason({"convert", "in.png", "BIG.img"}, dir).exitStatus, 0);
  const std::string image = test::ReadWholeFile(dir + "/BIG.img");
  ASSERT_GE(image.size(), 7u);
  // The length word of the header, low byte first, with the same casts as in ImageFileWords to
  // keep bytes above 0x7F from turning negative.
  const int length = static_cast<std::uint8_t>(image[5]) | static_cast<std::uint8_t>(image[6]) << 8;
  EXPECT_EQ(length, 4 * ImageArrayElements(100, 40));
  // Keeps the test meaningful: if the load limit were raised past this sheet's length, the
  // conversion below would no longer show that convert reads more than a load holds.
  EXPECT_GT(length, kImageBufferBytes);
  const test::ProcessRun back = Pixmason({"convert", "BIG.img", "out.png"}, dir);
  ASSERT_EQ(back.exitStatus, 0) << back.standardError;
  const test::IndexedPng out = test::ReadIndexedPng(dir + "/out.png");
  ASSERT_EQ(out.width, 100);
  ASSERT_EQ(out.height, 40);
  EXPECT_EQ(out.indices, colours);
}

TEST(Convert, ScaledPngRepeatsEachPixel) {
  test::ScratchDirectory scratch("convert_scale");
  const std::string dir = scratch.Path();
  const std::vector<std::uint8_t> colours = {1, 2, 3, 12, 13, 14};
  test::WritePng(dir + "/in.png", EgaIndexedPng(3, 2, colours));
  // Option values may follow an equals sign, as here, or come as the next argument, as in the
  // error cases further down.
  ASSERT_EQ(Pixmason({"convert", "in.png", "big.png", "--scale=5"}, dir).exitStatus, 0);
  const test::IndexedPng big = test::ReadIndexedPng(dir + "/big.png");
  ASSERT_EQ(big.width, 15);
  ASSERT_EQ(big.height, 10);
  for (int y = 0; y < 10; ++y) {
    // Integer division maps each block of 5 x 5 output pixels to one source pixel: (7, 6) comes
    // from (1, 1), which is colours[1 * 3 + 1], colour 13.
    for (int x = 0; x < 15; ++x) ASSERT_EQ(big.indices[y * 15 + x], colours[(y / 5) * 3 + x / 5]) << x << ", " << y;
  }
}

// ---- Transparency ----

TEST(Convert, MaskedImageFileGetsItsMaskBesideIt) {
  test::ScratchDirectory scratch("convert_mask_img");
  const std::string dir = scratch.Path();
  // RGBA: alpha 0 makes a pixel transparent whatever its colour; colour 5
  // is the mask colour too.
  const std::vector<std::uint32_t> rgb = {0xFF5555, 0xAA00AA, 0x123456, 0x000000,
                                          0xFFFFFF, 0xAA00AA, 0x00AA00, 0x555555};
  const std::vector<std::uint8_t> alpha = {255, 255, 0, 255, 0, 255, 255, 255};
  test::PngSpec spec{4, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const png_color p = test::PngColour(rgb[i]);
    spec.samples.insert(spec.samples.end(), {p.red, p.green, p.blue, alpha[i]});
  }
  test::WritePng(dir + "/hero.png", spec);
  const test::ProcessRun run = Pixmason({"convert", "hero.png", "HERO.img", "--mask", "5"}, dir);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  // The mask's name is the output's with an M added before the extension, and it is written beside
  // the output.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"HERO.img", "HEROM.img", "hero.png"}));
  const Picture sprite = ImageFilePicture(test::ReadWholeFile(dir + "/HERO.img"));
  const Picture mask = ImageFilePicture(test::ReadWholeFile(dir + "/HEROM.img"));
  // Transparent pixels are 0 in the sprite and 15 in the mask; opaque ones keep their colour and
  // are 0 in the mask. Pixels 1 and 5 are transparent by the mask colour 5, pixels 2 and 4 by
  // alpha, and pixel 3 is opaque black, so it is 0 in both.
  EXPECT_EQ(sprite.colours, (std::vector<std::uint8_t>{12, 0, 0, 0, 0, 0, 2, 8}));
  EXPECT_EQ(mask.colours, (std::vector<std::uint8_t>{0, 15, 15, 0, 15, 15, 0, 0}));
  // Both are memory images as the editor writes them: 4 N data bytes.
  const int elements = ImageArrayElements(4, 2);
  EXPECT_EQ(test::ReadWholeFile(dir + "/HEROM.img").size(), static_cast<std::size_t>(kHeaderBytes + 4 * elements));

  // As a PNG the transparent pixels carry the mask colour, which tRNS makes
  // transparent; the other colours stay opaque.
  ASSERT_EQ(Pixmason({"convert", "hero.png", "clear.png", "--mask=5"}, dir).exitStatus, 0);
  const test::IndexedPng png = test::ReadIndexedPng(dir + "/clear.png");
  EXPECT_EQ(png.indices, (std::vector<std::uint8_t>{12, 5, 5, 0, 5, 5, 2, 8}));
  // A tRNS list may be shorter than the palette, and entries past its end are opaque. Six entries
  // therefore suffice to make index 5 transparent and leave 6 to 15 opaque.
  EXPECT_EQ(png.trnsAlpha, (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 0}));

  // Without --mask a fully transparent pixel is colour 0 and nothing is
  // transparent.
  ASSERT_EQ(Pixmason({"convert", "hero.png", "plain.png", "--nearest"}, dir).exitStatus, 0);
  const test::IndexedPng plain = test::ReadIndexedPng(dir + "/plain.png");
  // Pixel 4 is white with alpha 0 and comes out as 0, not 15, although --nearest is given: alpha
  // is applied before any colour matching.
  EXPECT_EQ(plain.indices, (std::vector<std::uint8_t>{12, 5, 0, 0, 0, 5, 2, 8}));
  EXPECT_TRUE(plain.trnsAlpha.empty());

  // --mask alone on a PNG with alpha: alpha decides, so the opaque black
  // pixel stays black (sprite 0, mask 0). A mask name of 8 characters is
  // fine for DOS; one of 9 is written with a warning.
  const test::ProcessRun alphaOnly = Pixmason({"convert", "hero.png", "HEROES1.img", "--mask"}, dir);
  ASSERT_EQ(alphaOnly.exitStatus, 0) << alphaOnly.standardError;
  EXPECT_EQ(alphaOnly.standardError, "");
  EXPECT_EQ(ImageFilePicture(test::ReadWholeFile(dir + "/HEROES1M.img")).colours,
            (std::vector<std::uint8_t>{0, 0, 15, 0, 15, 0, 0, 0}));
  EXPECT_EQ(ImageFilePicture(test::ReadWholeFile(dir + "/HEROES1.img")).colours,
            (std::vector<std::uint8_t>{12, 5, 0, 0, 0, 5, 2, 8}));
  // As a PNG the same: the opaque black pixel stays opaque black, so the
  // transparent ones take a 17th palette entry of their own; read back, it
  // gives the same sprite and mask.
  ASSERT_EQ(Pixmason({"convert", "hero.png", "alpha.png", "--mask"}, dir).exitStatus, 0);
  const test::IndexedPng alphaPng = test::ReadIndexedPng(dir + "/alpha.png");
  // All 16 colours keep their own numbers, so an opaque 0 remains 0 and the two transparent pixels
  // point to the extra entry, index 16.
  EXPECT_EQ(alphaPng.indices, (std::vector<std::uint8_t>{12, 5, 16, 0, 16, 5, 2, 8}));
  std::vector<std::uint8_t> onlyLastClear(17, 255);
  // The last of the 17 alphas belongs to index 16; the 16 real colours stay opaque.
  onlyLastClear.back() = 0;
  EXPECT_EQ(alphaPng.trnsAlpha, onlyLastClear);
  ASSERT_EQ(Pixmason({"convert", "alpha.png", "AGAIN.img", "--mask"}, dir).exitStatus, 0);
  EXPECT_EQ(test::ReadWholeFile(dir + "/AGAIN.img"), test::ReadWholeFile(dir + "/HEROES1.img"));
  EXPECT_EQ(test::ReadWholeFile(dir + "/AGAINM.img"), test::ReadWholeFile(dir + "/HEROES1M.img"));

  // HEROES12 has the full 8 characters, so only the added M makes a name too long. It is a
  // warning, not an error: the status is 0 and both files are written.
  const test::ProcessRun longName = Pixmason({"convert", "hero.png", "HEROES12.img", "--mask"}, dir);
  EXPECT_EQ(longName.exitStatus, 0);
  EXPECT_EQ(longName.standardError,
            "pixmason convert: warning: HEROES12M.img: the mask's name is longer than DOS's 8 characters before the "
            "extension\n");
  EXPECT_TRUE(std::filesystem::exists(dir + "/HEROES12M.img"));
}

// The mask's name is nobody's choice: a file of that name is replaced only
// with --force, never when it is the input itself (same file, even by
// another name), and both names written are said.
TEST(Convert, AMaskReplacesNoFileItWasNotToldTo) {
  test::ScratchDirectory scratch("convert_mask_safety");
  const std::string dir = scratch.Path();
  test::PngSpec spec{2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 255}, {}, {}};
  test::WritePng(dir + "/hero.png", spec);
  // The input of the refused cases is named exactly as the mask of HERO.img would be, so
  // converting it to HERO.img with --mask would overwrite it.
  ASSERT_EQ(Pixmason({"convert", "hero.png", "HEROM.img"}, dir).exitStatus, 0);
  const std::string input = test::ReadWholeFile(dir + "/HEROM.img");
  // A hard link is the same file under a second name. Comparing names would find LINKED.img and
  // HEROM.img different, so convert must compare the files themselves.
  std::filesystem::create_hard_link(dir + "/HEROM.img", dir + "/LINKED.img");
  test::WriteWholeFile(dir + "/OTHERM.img", "someone's file");
  struct Case {
    std::vector<std::string> arguments;
    const char* said;  // on standard error
  } refused[] = {
      {{"convert", "HEROM.img", "HERO.img", "--mask"}, "HEROM.img: is the input; its mask would be written over it"},
      {{"convert", "HEROM.img", "HERO.img", "--mask", "--force"}, "is the input"},
      {{"convert", "LINKED.img", "HERO.img", "--mask", "--force"}, "is the input"},
      {{"convert", "hero.png", "OTHER.img", "--mask"}, "OTHERM.img: exists; give --force to replace it with the mask"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const test::ProcessRun run = Pixmason(c.arguments, dir);
    EXPECT_EQ(run.exitStatus, 4);
    EXPECT_NE(run.standardError.find(c.said), std::string::npos) << run.standardError;
    // Checked after each case, so damage to the input or to the unrelated file is reported with
    // the arguments that caused it.
    EXPECT_EQ(test::ReadWholeFile(dir + "/HEROM.img"), input);
    EXPECT_EQ(test::ReadWholeFile(dir + "/OTHERM.img"), "someone's file");
    EXPECT_FALSE(std::filesystem::exists(dir + "/HERO.img")) << "the output was written without its mask";
  }
  // --force lifts the refusal only for an existing file that is not the input; the cases above
  // give it as well and are still refused.
  const test::ProcessRun forced = Pixmason({"convert", "hero.png", "OTHER.img", "--mask", "--force"}, dir);
  EXPECT_EQ(forced.exitStatus, 0) << forced.standardError;
  EXPECT_EQ(forced.standardOutput, "pixmason convert: wrote OTHER.img and its mask OTHERM.img\n");
  EXPECT_NE(test::ReadWholeFile(dir + "/OTHERM.img"), "someone's file");
}

// A real SIGTERM while the output waits beside its name (strace holds its
// fsync up): the conversion ends by the signal, with no output and no
// temporary left.
TEST(Convert, ASignalEndsItWithNothingWritten) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  test::ScratchDirectory scratch("convert_signal");
  const std::string dir = scratch.Path();
  test::PngSpec spec{2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 255}, {}, {}};
  test::WritePng(dir + "/hero.png", spec);
  test::ProcessOptions options;
  options.arguments = {"convert", "hero.png", "HERO.img"};
  options.directory = dir;
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Leak checking in AddressSanitizer does not work in a process that is being traced, so it is
  // turned off under strace. The setting is appended to keep the caller's other options, and as
  // the later one it wins over an earlier detect_leaks.
  options.environmentChanges = {{"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}};
  // The delay is in microseconds, so each fsync is held for 3 seconds before it starts. In that
  // time the temporary exists and the final name does not. The trace goes to /dev/null so that it
  // does not mix with the converter's standard error.
  options.wrapper = {
      "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=3000000"};
  test::ProcessRun run;
  // RunProcess returns only when the process has ended, so it runs on its own thread while this
  // one looks for the temporary. `run` is written by that thread and must not be read before the
  // join.
  std::thread converter([&] { run = test::RunProcess(options); });
  long pid = 0;
  // Polls every 10 ms for up to about 10 seconds, and ends as soon as a process number has been
  // read.
  for (int i = 0; i < 1000 && pid == 0; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      // The prefix is 19 characters long and the converter's process number follows it. Both must
      // change together if the temporary's name does. The number is taken from the name because
      // the process started here is strace, not the converter. Where no digits follow, atol gives
      // 0 and the search goes on.
      if (name.starts_with(".HERO.img.pixmason-")) pid = std::atol(name.c_str() + 19);
    }
    if (pid == 0) usleep(10000);
  }
  // The check matters: kill with process 0 would signal the whole process group, the test
  // included.
  if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
  // The join has to come before the ASSERT below, which returns from the test on failure;
  // destroying a thread that has not been joined ends the whole test program.
  converter.join();
  ASSERT_GT(pid, 0) << "no temporary appeared: " << run.standardError;
  // A process ended by a signal is reported as 128 plus the signal number, 143 for SIGTERM.
  EXPECT_EQ(run.exitStatus, 128 + SIGTERM) << run.standardError;
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"hero.png"}) << "an output or a temporary was left";
}

TEST(Convert, FramesGoIntoOneImageFileOneAfterAnother) {
  test::ScratchDirectory scratch("convert_frames_img");
  const std::string dir = scratch.Path();
  // 3 x 1 frames of 3 x 2: frame k is colour k + 1 with its top-left pixel 0.
  std::vector<std::uint8_t> colours;
  for (int y = 0; y < 2; ++y) {
    // The comparison covers the top-left pixel of each frame, and x / 3 + 1 is the frame's colour:
    // the rows are 0 1 1 0 2 2 0 3 3 and 1 1 1 2 2 2 3 3 3. The differing corner shows where each
    // frame starts.
    for (int x = 0; x < 9; ++x) colours.push_back(x % 3 == 0 && y == 0 ? 0 : static_cast<std::uint8_t>(x / 3 + 1));
  }
  test::WritePng(dir + "/walk.png", EgaIndexedPng(9, 2, colours));
  ASSERT_EQ(Pixmason({"convert", "walk.png", "WALK.img", "--frames", "3,2", "--mask"}, dir).exitStatus, 0);
  const std::string bytes = test::ReadWholeFile(dir + "/WALK.img");
  const int frameElements = ImageArrayElements(3, 2);
  // The data takes four bytes for each element, although the frames themselves lie one word to an
  // element: frame k starts at word k * frameElements, as the loop below reads it.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kHeaderBytes + 4 * 3 * frameElements));
  const ImageArray words = ImageFileWords(bytes);
  for (int k = 0; k < 3; ++k) {
    const Picture frame = UnpackImage(words, k * frameElements);
    const auto c = static_cast<std::uint8_t>(k + 1);
    EXPECT_EQ(frame.colours, (std::vector<std::uint8_t>{0, c, c, c, c, c})) << "frame " << k;
  }
  const Picture firstMask = ImageFilePicture(test::ReadWholeFile(dir + "/WALKM.img"));
  // The PNG has no alpha, so a bare --mask takes colour 0 as transparent. Only the corner of the
  // first frame has it.
  EXPECT_EQ(firstMask.colours, (std::vector<std::uint8_t>{15, 0, 0, 0, 0, 0}));
}

// A sheet of two frames or more is a marked sheet; read back as it is, it
// stays the same sheet through a .img, and a PNG of it is its frames side by
// side, which --frames cuts into the same sheet again.
TEST(Convert, SheetsComeBackAsTheSameSheet) {
  test::ScratchDirectory scratch("convert_sheet_back");
  const std::string dir = scratch.Path();
  std::vector<std::uint8_t> colours;
  for (int y = 0; y < 4; ++y) {
    // Moving on by one frame adds 5 * 3 = 15, which is one less modulo 16, so the three frames
    // differ and a wrong order would show.
    for (int x = 0; x < 15; ++x) colours.push_back(static_cast<std::uint8_t>((x * 3 + y) % 16));
  }
  test::WritePng(dir + "/walk.png", EgaIndexedPng(15, 4, colours));
  const std::vector<std::vector<std::string>> steps = {{"convert", "walk.png", "WALK.img", "--frames", "5,4"},
                                                       {"convert", "WALK.img", "AGAIN.img"},
                                                       {"convert", "WALK.img", "strip.png"},
                                                       {"convert", "strip.png", "STRIP.img", "--frames", "5,4"}};
  // The steps must run in this order, as later ones read WALK.img and strip.png written by earlier
  // ones. step[2] is the output's name, which tells the failed step.
  for (const std::vector<std::string>& step : steps) ASSERT_EQ(Pixmason(step, dir).exitStatus, 0) << step[2];
  const std::string sheet = test::ReadWholeFile(dir + "/WALK.img");
  const Result<std::optional<SpriteSheet>> read = DecodeSheetImage(sheet, {{65535, 640, 350}, 100});
  // Two different answers are checked: the result itself says whether the bytes could be decoded,
  // and the optional inside says whether they are a marked sheet.
  ASSERT_TRUE(read && read->has_value());
  EXPECT_EQ((*read)->frameCount, 3);
  for (int k = 0; k < 3; ++k) {
    const Picture frame = UnpackImage((*read)->sprites, (*read)->frameStarts[static_cast<std::size_t>(k)]);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < 4; ++y) {
      // Picks frame k out of the 15-wide strip: pixel (2, 1) of frame 1 is 1 * 15 + 1 * 5 + 2 =
      // 22.
      for (int x = 0; x < 5; ++x) expected.push_back(colours[static_cast<std::size_t>(y * 15 + k * 5 + x)]);
    }
    EXPECT_EQ(frame.colours, expected) << "frame " << k;
  }
  EXPECT_EQ(test::ReadWholeFile(dir + "/AGAIN.img"), sheet);
  EXPECT_EQ(test::ReadWholeFile(dir + "/STRIP.img"), sheet);
  // One frame is the plain image it always was.
  ASSERT_EQ(Pixmason({"convert", "walk.png", "ONE.img", "--frames", "15,4"}, dir).exitStatus, 0);
  const Result<std::optional<SpriteSheet>> one =
      DecodeSheetImage(test::ReadWholeFile(dir + "/ONE.img"), {{65535, 640, 350}, 100});
  ASSERT_TRUE(one);
  // Decoding succeeds but finds no sheet: a single frame that covers the whole picture gets no
  // sheet mark.
  EXPECT_FALSE(one->has_value());
}

// A program the converter wrote reads back as its picture: through .bas to
// .img gives the bytes the picture gives directly, sprite and mask, for both
// dialects, a plain image and a sheet of frames in one row.
TEST(Convert, ProgramsItWritesComeBackAsTheirPictures) {
  test::ScratchDirectory scratch("convert_bas_in");
  const std::string dir = scratch.Path();
  std::vector<std::uint8_t> colours;
  // Each mask colour used below occurs in the picture, 0 at pixel 0, 7 at pixel 1 and 3 at pixel
  // 5, so none of the masks is empty.
  for (int i = 0; i < 12 * 5; ++i) colours.push_back(static_cast<std::uint8_t>((i * 7 + i / 12) % 16));
  test::WritePng(dir + "/sheet.png", EgaIndexedPng(12, 5, colours));
  const std::vector<std::vector<std::string>> cases = {{"--dialect", "gw", "--mask", "3"},
                                                       {"--mask"},
                                                       {"--dialect", "gw"},
                                                       {"--frames", "4,5", "--mask", "7"},
                                                       {"--dialect", "gw", "--frames", "3,5", "--mask"}};
  for (const std::vector<std::string>& options : cases) {
    std::vector<std::string> toProgram = {"convert", "sheet.png", "SHEET.BAS"};
    toProgram.insert(toProgram.end(), options.begin(), options.end());
    SCOPED_TRACE(testing::PrintToString(options));
    ASSERT_EQ(Pixmason(toProgram, dir).exitStatus, 0);
    // The mask colour and the frames as the program holds them.
    std::vector<std::string> imageOptions;
    for (std::size_t i = 0; i < options.size(); ++i) {
      // --dialect is refused for an output that is not a .bas file, so it and its value are left
      // out of the direct conversion; the other options apply to both.
      if (options[i] == "--dialect") {
        ++i;
        continue;
      }
      imageOptions.push_back(options[i]);
    }
    std::vector<std::string> direct = {"convert", "sheet.png", "DIRECT.img"};
    direct.insert(direct.end(), imageOptions.begin(), imageOptions.end());
    // The mask of the case before is in the way.
    direct.push_back("--force");
    ASSERT_EQ(Pixmason(direct, dir).exitStatus, 0);
    const bool masked = std::find(options.begin(), options.end(), "--mask") != options.end();
    // --mask alone: the program's mask says which pixels are transparent.
    std::vector<std::string> back = {"convert", "SHEET.BAS", "BACK.img", "--force"};
    if (masked) back.push_back("--mask");
    const auto frames = std::find(options.begin(), options.end(), "--frames");
    // The frame size is the argument right after --frames, which each list above supplies. It is
    // passed again so that the program's pictures go into a sheet cut the same way as the direct
    // one.
    if (frames != options.end()) back.insert(back.end(), {"--frames", *(frames + 1)});
    const test::ProcessRun run = Pixmason(back, dir);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(test::ReadWholeFile(dir + "/BACK.img"), test::ReadWholeFile(dir + "/DIRECT.img"));
    if (masked) {
      EXPECT_EQ(test::ReadWholeFile(dir + "/BACKM.img"), test::ReadWholeFile(dir + "/DIRECTM.img"));
    }
  }
}

// ---- Errors ----

TEST(Convert, ErrorsAreOneLineNamingTheFileAndLeaveNothingBehind) {
  test::ScratchDirectory scratch("convert_errors");
  const std::string dir = scratch.Path();
  test::WritePng(dir + "/small.png", EgaIndexedPng(6, 4, std::vector<std::uint8_t>(24, 3)));
  test::WritePng(dir + "/screen.png", EgaIndexedPng(640, 350, std::vector<std::uint8_t>(640 * 350, 1)));
  test::WritePng(dir + "/wide.png", EgaIndexedPng(641, 1, std::vector<std::uint8_t>(641, 1)));
  // The length 9 is given because the text contains zero bytes, where a plain string literal would
  // end. Its length word is 0x0010, 16 data bytes, but only two follow the 7-byte header.
  test::WriteWholeFile(dir + "/short.img", std::string("\xFD\x3C\x1F\0\0\x10\0\x01\0", 9));
  test::WriteWholeFile(dir + "/text.png", "not a picture\n");
  test::WriteWholeFile(dir + "/text.bas", "10 PRINT \"not a picture\"\r\n");
  // Three pixels of indices 0, 1 and 5 over a palette of two colours.
  test::WriteWholeFile(
      dir + "/pastpalette.png",
      std::string("\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00"
                  "\x00\x01\x08\x03\x00\x00\x00\x2C\x3E\xE4\x86\x00\x00\x00\x06\x50\x4C\x54\x45\x00\x00"
                  "\x00\xFF\xFF\xFF\xA5\xD9\x9F\xDD\x00\x00\x00\x0C\x49\x44\x41\x54\x78\x9C\x63\x60\x60\x64"
                  "\x05\x00\x00\x0B\x00\x07\xB0\xAA\x6F\xFD\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
                  87));
  // Opening a pipe for reading normally waits until something opens it for writing, and nothing
  // does here. Convert must find out what kind of file it is first, or this case would hang.
  ASSERT_EQ(mkfifo((dir + "/pipe.img").c_str(), 0600), 0);
  fs::create_directory(dir + "/folder.png");
  // Taken once all the inputs exist, so that any file a failed conversion leaves makes a
  // difference.
  const std::vector<std::string> before = FilesIn(dir);
  struct Case {
    // What follows `convert` on the command line. The inputs small.gif and small.img do not exist,
    // yet status 2 is expected for them: the extensions and options are judged before any file is
    // opened. LOOP appears twice because it is refused as an array name for QuickBASIC but
    // accepted with --dialect gw.
    std::vector<std::string> arguments;
    int status;
    std::string message;  // what the one line holds
  } cases[] = {
      {{"missing.png", "OUT.img"}, 4, "missing.png: cannot be read: No such file or directory"},
      {{"text.png", "OUT.img"}, 4, "text.png: not a PNG file"},
      {{"pastpalette.png", "OUT.img"},
       4,
       "pastpalette.png: pixel (2, 0) has palette index 5, past the palette's 2 colours"},
      {{"pipe.img", "OUT.png"}, 4, "pipe.img: is not a regular file"},
      {{"folder.png", "OUT.img"}, 4, "folder.png: is not a regular file"},
      {{"short.img", "OUT.png"}, 4, "short.img: its header says 16 data bytes, the file holds 2"},
      {{"wide.png", "OUT.png"}, 4, "wide.png: a picture of 641 x 1 pixels, larger than 640 x 350"},
      {{"screen.png", "OUT.img"}, 4, "OUT.img: an array of 56002 words does not fit a memory image"},
      {{"screen.png", "OUT.bas"}, 4, "OUT.bas: its array would take 56002 words"},
      {{"small.png", "OUT.img", "--frames", "4,4"},
       4,
       "small.png: a picture of 6 x 4 pixels cannot be cut into frames of 4 x 4"},
      {{"small.png", "small.png/OUT.img"}, 4, "small.png/OUT.img: cannot be written"},
      {{"small.png", "OUT.gif"}, 2, "OUT.gif: the output must be a .img, .png or .bas file"},
      {{"small.gif", "OUT.img"}, 2, "small.gif: the input must be a .img, .png or .bas file"},
      {{"text.bas", "OUT.png"},
       4,
       "text.bas: not a program this program writes: expected a program written by pixmason"},
      {{"small.png"}, 2, "convert needs an INPUT and an OUTPUT file"},
      {{"small.png", "OUT.png", "--scale", "17"}, 2, "--scale takes a whole number from 1 to 16, not 17"},
      {{"small.png", "OUT.img", "--scale", "2"}, 2, "--scale is for a .png output"},
      {{"small.png", "OUT.png", "--dialect", "gw"}, 2, "--dialect, --name and --screen are for a .bas output"},
      {{"small.png", "OUT.bas", "--dialect", "c64"}, 2, "--dialect takes qb or gw, not c64"},
      {{"small.png", "OUT.bas", "--screen", "10"}, 2, "--screen takes 7, 8 or 9, not 10"},
      {{"small.png", "OUT.bas", "--name", "PRINT"}, 2, "the array name PRINT cannot be used in QuickBASIC"},
      {{"small.png", "OUT.bas", "--name", "LOOP", "--dialect", "gw", "--mask"}, 0, ""},
      {{"small.png", "OUT.bas", "--name", "LOOP"}, 2, "the array name LOOP cannot be used in QuickBASIC"},
      {{"small.png", "OUT.bas", "--mask", "16"}, 2, "--mask takes a colour number from 0 to 15, not 16"},
      {{"small.png", "OUT.png", "--frames", "3,2"}, 2, "--frames is for a .img or .bas output"},
      {{"small.png", "OUT.bas", "--frames", "3x2"}, 2, "--frames takes a width and a height in pixels"},
      {{"small.img", "OUT.bas", "--nearest"}, 2, "--nearest is for a .png input"},
      {{"small.png", "OUT.bas", "--colour"}, 2, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"convert"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const test::ProcessRun run = Pixmason(arguments, dir);
    const std::string line = c.arguments.empty() ? "" : c.arguments[0] + " -> " + c.arguments.back();
    EXPECT_EQ(run.exitStatus, c.status) << line << ": " << run.standardError;
    if (c.status == 0) {
      // The one case that succeeds has its output removed, or the listings compared in the cases
      // after it would differ. Only OUT.bas is removed, so that case must also have written no
      // separate mask file: with a .bas output the mask is in the program.
      fs::remove(dir + "/OUT.bas");
      continue;
    }
    const std::string first = run.standardError.substr(0, run.standardError.find('\n'));
    // Position 0 means the line starts with this text, so a message may say more after it but
    // nothing before it.
    EXPECT_EQ(first.find("pixmason convert: " + c.message), 0u) << line << ": " << run.standardError;
    // One line for a file, that line and the usage for a command line.
    const auto lines = std::count(run.standardError.begin(), run.standardError.end(), '\n');
    // Counts line ends, so the last line must be ended too.
    EXPECT_EQ(lines, c.status == 2 ? 2 : 1) << line << ": " << run.standardError;
    EXPECT_EQ(FilesIn(dir), before) << line;
  }
}

TEST(Convert, HelpListsEveryOptionWithAnExample) {
  const test::ProcessRun run = Pixmason({"convert", "--help"}, ".");
  EXPECT_EQ(run.exitStatus, 0);
  for (const std::string option : {"--scale", "--nearest", "--dialect", "--name", "--screen", "--mask", "--frames"}) {
    bool example = false;
    std::size_t start = 0;
    while (start < run.standardOutput.size()) {
      const std::size_t end = run.standardOutput.find('\n', start);
      // When the last line has no line end, `end` is npos; the length is then far too large and
      // substr cuts it at the end of the text. The update of `start` below handles the same case
      // by ending the loop.
      const std::string line = run.standardOutput.substr(start, end - start);
      // Both must be on the same line, so an option that is only described in the help, without a
      // command that uses it, does not count.
      if (line.find("pixmason convert ") != std::string::npos && line.find(option) != std::string::npos) {
        example = true;
      }
      start = end == std::string::npos ? run.standardOutput.size() : end + 1;
    }
    EXPECT_TRUE(example) << "no example of " << option << " in:\n" << run.standardOutput;
  }
  const test::ProcessRun main = Pixmason({"--help"}, ".");
  for (const char* word : {"pixmason convert", "pixmason palette", "pixmason FILE", "--headless --script S FILE"}) {
    EXPECT_NE(main.standardOutput.find(word), std::string::npos) << word << " not in pixmason --help";
  }
}

// ---- Palettes ----

TEST(Palette, GimpAndJascFilesHoldTheSixteenColoursInOrder) {
  test::ScratchDirectory scratch("palette_files");
  const std::string dir = scratch.Path();
  ASSERT_EQ(Pixmason({"palette", "ega.gpl"}, dir).exitStatus, 0);
  // The extension alone chooses the format, in capitals or small letters.
  ASSERT_EQ(Pixmason({"palette", "EGA.PAL"}, dir).exitStatus, 0);
  std::string gimp = "GIMP Palette\nName: EGA 16 colours\nColumns: 8\n#\n";
  // The JASC file ends its lines with CR LF, the GIMP one with LF alone. The files are compared
  // byte for byte, so this difference is part of what is checked.
  std::string jasc = "JASC-PAL\r\n0100\r\n16\r\n";
  // Indexed by colour number, so the order here must follow that of kStandardEgaColours.
  const char* names[] = {"black",     "blue",          "green",     "cyan",       "red",         "magenta",
                         "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
                         "light red", "light magenta", "yellow",    "white"};
  for (int k = 0; k < 16; ++k) {
    const png_color c = test::PngColour(test::kStandardEgaColours[k]);
    char line[64];
    // Brown, #AA5500, gives "170  85   0", a tab and "6 brown" here, and "170 85 0" in the JASC
    // file. The longest line, light magenta, has 29 characters and fits the buffer easily.
    std::snprintf(line, sizeof line, "%3d %3d %3d\t%d %s\n", c.red, c.green, c.blue, k, names[k]);
    gimp += line;
    std::snprintf(line, sizeof line, "%d %d %d\r\n", c.red, c.green, c.blue);
    jasc += line;
  }
  EXPECT_EQ(test::ReadWholeFile(dir + "/ega.gpl"), gimp);
  EXPECT_EQ(test::ReadWholeFile(dir + "/EGA.PAL"), jasc);

  // An unknown extension is a mistake on the command line, status 2, whereas the missing directory
  // below is a failure to write, status 4; palette does not create directories.
  const test::ProcessRun wrong = Pixmason({"palette", "ega.act"}, dir);
  EXPECT_EQ(wrong.exitStatus, 2);
  EXPECT_EQ(
      wrong.standardError.find("pixmason palette: ega.act: the palette file must end in .gpl (GIMP) or .pal (JASC)"),
      0u);
  const test::ProcessRun missing = Pixmason({"palette", "no/such/dir/ega.gpl"}, dir);
  EXPECT_EQ(missing.exitStatus, 4);
  EXPECT_EQ(missing.standardError.find("pixmason palette: no/such/dir/ega.gpl: cannot be written"), 0u);
  EXPECT_EQ(Pixmason({"palette"}, dir).exitStatus, 2);
}

}  // namespace
}  // namespace pm
