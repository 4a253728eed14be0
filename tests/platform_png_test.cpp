// The PNG codec's contract (platform/png_file.h), which every implementation
// of it keeps: an indexed picture comes back exactly, at every bit depth and
// with its tRNS; any PNG comes in as its stored RGBA; failures are values
// with the phrases the converter shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/png_file.h"

namespace pm {
namespace {

IndexedPng Stripes(int width, int height, int bitDepth) {
  IndexedPng picture;
  picture.width = width;
  picture.height = height;
  picture.bitDepth = bitDepth;
  const int entries = 1 << bitDepth;
  for (int i = 0; i < entries; ++i) {
    picture.palette.push_back(PngColour{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                                        static_cast<std::uint8_t>(i * 3 % 256)});
  }
  for (int i = 0; i < width * height; ++i)
    picture.indices.push_back(static_cast<std::uint8_t>((i * 5 + i / 3) % entries));
  return picture;
}

TEST(PngFile, AnIndexedPictureComesBackExactlyAtEveryBitDepth) {
  for (const int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(depth);
    // Widths that do not fill the last byte of a row at the small depths.
    IndexedPng picture = Stripes(13, 5, depth);
    if (depth >= 2) picture.alpha = {255, 0};
    const Result<std::string> file = EncodeIndexedPng(picture);
    ASSERT_TRUE(file) << file.Error().detail;
    const Result<IndexedPng> back = DecodeIndexedPng(*file);
    ASSERT_TRUE(back) << back.Error().detail;
    EXPECT_EQ(back->width, 13);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(back->bitDepth, depth);
    EXPECT_FALSE(back->interlaced);
    EXPECT_EQ(back->indices, picture.indices);
    EXPECT_EQ(back->palette, picture.palette);
    EXPECT_EQ(back->alpha, picture.alpha);

    // As colours: each pixel its palette entry's, alpha from tRNS.
    const Result<RgbaPicture> rgba = DecodeRgbaPng(*file, 13, 5);
    ASSERT_TRUE(rgba) << rgba.Error().detail;
    ASSERT_EQ(rgba->rgba.size(), 13u * 5u * 4u);
    for (std::size_t i = 0; i < picture.indices.size(); ++i) {
      const std::uint8_t index = picture.indices[i];
      const PngColour& colour = picture.palette[index];
      const int alpha = static_cast<std::size_t>(index) < picture.alpha.size() ? picture.alpha[index] : 255;
      ASSERT_EQ(rgba->rgba[4 * i], colour.red) << i;
      ASSERT_EQ(rgba->rgba[4 * i + 1], colour.green) << i;
      ASSERT_EQ(rgba->rgba[4 * i + 2], colour.blue) << i;
      ASSERT_EQ(rgba->rgba[4 * i + 3], alpha) << i;
    }
  }
}

TEST(PngFile, FailuresAreValuesWithTheirPhrase) {
  const Result<std::string> small = EncodeIndexedPng(Stripes(4, 3, 4));
  ASSERT_TRUE(small);
  IndexedPng beyondPalette = Stripes(2, 2, 4);
  beyondPalette.palette.resize(3);
  IndexedPng wrongSize = Stripes(2, 2, 8);
  wrongSize.indices.pop_back();
  IndexedPng badDepth = Stripes(2, 2, 4);
  badDepth.bitDepth = 3;
  for (const IndexedPng& refused : {beyondPalette, wrongSize, badDepth}) {
    const Result<std::string> file = EncodeIndexedPng(refused);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.Error().message, kBadFileMode);
    EXPECT_FALSE(file.Error().detail.empty());
  }

  struct Case {
    const char* what;
    std::string file;
    int maxWidth, maxHeight;
    std::string detail;  // how the phrase begins
  } cases[] = {
      {"no signature", "not a picture", 640, 350, "not a PNG file"},
      {"empty", "", 640, 350, "not a PNG file"},
      {"cut short", small->substr(0, small->size() / 2), 640, 350, "not a PNG that can be read: "},
      {"too wide", *small, 3, 350, "a picture of 4 x 3 pixels, larger than 3 x 350"},
      {"too high", *small, 640, 2, "a picture of 4 x 3 pixels, larger than 640 x 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<RgbaPicture> read = DecodeRgbaPng(c.file, c.maxWidth, c.maxHeight);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Error().message, kBadFileMode);
    EXPECT_EQ(read.Error().detail.find(c.detail), 0u) << read.Error().detail;
  }
  EXPECT_EQ(DecodeIndexedPng("not a picture").Error().detail, "not a PNG file");
}

}  // namespace
}  // namespace pm
