/*
 * Turns a PNG on disk into a Page, recording test failures where it departs from the expected
 * format. A missing file, a failed decode or a wrong size returns before any pixels are copied. A
 * wrong depth, interlacing or palette is recorded, and the pixels are still returned.
 */
#include "support/shot_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/png_file.h"
#include "support/png_files.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

// The palette a screenshot must carry.
constexpr const std::uint32_t (&kExpectedPalette)[kColourCount] = kStandardEgaColours;

}  // namespace

Page ReadShot(const std::string& pngPath) {
  Page page;
  if (!std::filesystem::exists(pngPath)) {
    ADD_FAILURE() << "no screenshot " << pngPath;
    return page;
  }
  const Result<pm::IndexedPng> shot = DecodeIndexedPng(ReadWholeFile(pngPath));
  if (!shot) {
    ADD_FAILURE() << pngPath << " is not a readable indexed PNG: " << shot.Error().detail;
    return page;
  }
  if (shot->width != kPageWidth || shot->height != kPageHeight) {
    ADD_FAILURE() << pngPath << " is " << shot->width << " x " << shot->height << ", not 640 x 350";
    return page;
  }
  if (shot->bitDepth != 8 || shot->interlaced) {
    ADD_FAILURE() << pngPath << " is not a plain 8-bit indexed PNG (depth " << shot->bitDepth
                  << (shot->interlaced ? ", interlaced)" : ")");
  }
  // The copy is bounded by the picture's indices, not by the page, so the size check has to come
  // first.
  std::copy(shot->indices.begin(), shot->indices.end(), page.pixels.begin());
  if (shot->palette.size() != static_cast<std::size_t>(kColourCount)) {
    ADD_FAILURE() << pngPath << " has " << shot->palette.size() << " palette entries, not 16";
  } else {
    for (int i = 0; i < kColourCount; ++i) {
      const pm::PngColour& entry = shot->palette[static_cast<std::size_t>(i)];
      // Packed as 0xRRGGBB: red 0xAA, green 0x55 and blue 0 give 0xAA5500.
      const std::uint32_t rgb = (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
      EXPECT_EQ(rgb, kExpectedPalette[i]) << pngPath << ": palette entry " << i;
    }
  }
  // With 16 colours the valid indices are 0 to 15; stopping at the first bad one spares up to
  // 224,000 messages for one picture.
  for (std::uint8_t index : page.pixels) {
    if (index >= kColourCount) {
      ADD_FAILURE() << pngPath << " holds the palette index " << int{index};
      break;
    }
  }
  return page;
}

}  // namespace pm::test
