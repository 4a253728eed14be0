#include "support/shot_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "support/png_files.h"

namespace pm::test {
namespace {

// The palette a screenshot must carry.
constexpr const std::uint32_t (&kExpectedPalette)[kColourCount] = kStandardEgaColours;

struct ShotHeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  int paletteEntries = 0;
  png_color palette[PNG_MAX_PALETTE_LENGTH];
};

// libpng reports errors by longjmp: only plain data lives in this frame.
bool ReadPng(std::FILE* file, ShotHeader* header, std::uint8_t* pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->bitDepth = png_get_bit_depth(png, info);
  header->colourType = png_get_color_type(png, info);
  header->interlace = png_get_interlace_type(png, info);
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &header->paletteEntries) != 0) {
    for (int i = 0; i < header->paletteEntries; ++i) header->palette[i] = palette[i];
  }
  const bool readable = header->width == kPageWidth && header->height == kPageHeight && header->bitDepth == 8 &&
                        header->colourType == PNG_COLOR_TYPE_PALETTE && header->interlace == PNG_INTERLACE_NONE;
  if (readable) {
    for (int y = 0; y < kPageHeight; ++y) png_read_row(png, pixels + static_cast<std::size_t>(y) * kPageWidth, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Page ReadShot(const std::string& pngPath) {
  Page page;
  std::FILE* file = std::fopen(pngPath.c_str(), "rb");
  if (file == nullptr) {
    ADD_FAILURE() << "no screenshot " << pngPath;
    return page;
  }
  ShotHeader header;
  const bool read = ReadPng(file, &header, page.pixels.data());
  std::fclose(file);
  if (!read) {
    ADD_FAILURE() << pngPath << " is not a readable PNG";
    return page;
  }
  if (header.width != kPageWidth || header.height != kPageHeight) {
    ADD_FAILURE() << pngPath << " is " << header.width << " x " << header.height << ", not 640 x 350";
  }
  if (header.colourType != PNG_COLOR_TYPE_PALETTE || header.bitDepth != 8 || header.interlace != PNG_INTERLACE_NONE) {
    ADD_FAILURE() << pngPath << " is not a plain 8-bit indexed PNG (colour type " << header.colourType << ", depth "
                  << header.bitDepth << ")";
  }
  if (header.paletteEntries != kColourCount) {
    ADD_FAILURE() << pngPath << " has " << header.paletteEntries << " palette entries, not 16";
  } else {
    for (int i = 0; i < kColourCount; ++i) {
      const png_color& entry = header.palette[i];
      const std::uint32_t rgb = (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
      EXPECT_EQ(rgb, kExpectedPalette[i]) << pngPath << ": palette entry " << i;
    }
  }
  for (std::uint8_t index : page.pixels) {
    if (index >= kColourCount) {
      ADD_FAILURE() << pngPath << " holds the palette index " << int{index};
      break;
    }
  }
  return page;
}

}  // namespace pm::test
