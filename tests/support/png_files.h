// Test support: PNG files made with libpng directly, of every kind the
// program never writes (grey, true colour, 16-bit, interlaced), so the
// converter's input is judged against the library every pixel editor uses;
// and indexed PNGs read back through the program's one PNG codec
// (platform/png_file.h).
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "support/whole_file.h"

namespace pm::test {

// The 16 EGA colours as 0xRRGGBB in colour-number order, written out here
// rather than taken from the program, so a wrong colour in it cannot go
// unseen.
inline constexpr std::uint32_t kStandardEgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline png_color PngColour(std::uint32_t rgb) {
  return png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8 & 0xFF),
                   static_cast<png_byte>(rgb & 0xFF)};
}

struct PngSpec {
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_PALETTE;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  // One sample a byte (or two, high byte first, at bit depth 16), row by
  // row, channels interleaved: 1 for palette and grey, 3 for RGB, 4 for RGBA.
  std::vector<std::uint8_t> samples;
  std::vector<png_color> palette;       // palette images
  std::vector<std::uint8_t> trnsAlpha;  // a palette's tRNS, if any
  bool interlaced = false;              // Adam7
};

// libpng reports errors by longjmp: the two workers below keep only plain
// data in their frames, and the callers own the files.
inline bool WritePngRows(std::FILE* file, const PngSpec* spec) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, spec->width, spec->height, spec->bitDepth, spec->colourType,
               spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec->palette.empty()) {
    png_set_PLTE(png, info, spec->palette.data(), static_cast<int>(spec->palette.size()));
  }
  if (!spec->trnsAlpha.empty()) {
    png_set_tRNS(png, info, spec->trnsAlpha.data(), static_cast<int>(spec->trnsAlpha.size()), nullptr);
  }
  png_write_info(png, info);
  if (spec->bitDepth < 8) png_set_packing(png);
  const int channels = spec->colourType == PNG_COLOR_TYPE_RGB          ? 3
                       : spec->colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : spec->colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
  const std::size_t rowBytes = static_cast<std::size_t>(spec->width) * channels * (spec->bitDepth == 16 ? 2 : 1);
  // Every row once per interlace pass.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < spec->height; ++y) {
      png_write_row(png, spec->samples.data() + rowBytes * static_cast<std::size_t>(y));
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes `spec` to `path`; samples below 8 bits are packed by libpng.
inline void WritePng(const std::string& path, const PngSpec& spec) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  const bool written = WritePngRows(file, &spec);
  const bool closed = std::fclose(file) == 0;
  EXPECT_TRUE(written && closed) << "libpng could not write " << path;
}

// An indexed PNG read back as its indices, palette and tRNS.
struct IndexedPng {
  bool ok = false;
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  std::vector<std::uint8_t> indices;  // row by row
  std::vector<png_color> palette;
  std::vector<std::uint8_t> trnsAlpha;
};

// Fails the test unless `path` is an indexed PNG the program's PNG codec
// reads.
inline IndexedPng ReadIndexedPng(const std::string& path) {
  IndexedPng result;
  const Result<pm::IndexedPng> read = DecodeIndexedPng(ReadWholeFile(path));
  result.ok = static_cast<bool>(read);
  EXPECT_TRUE(result.ok) << path << " is not an indexed PNG: " << (read ? "" : read.Error().detail);
  if (!read) return result;
  result.width = read->width;
  result.height = read->height;
  result.bitDepth = read->bitDepth;
  result.indices = read->indices;
  for (const pm::PngColour& colour : read->palette)
    result.palette.push_back(png_color{colour.red, colour.green, colour.blue});
  result.trnsAlpha = read->alpha;
  return result;
}

}  // namespace pm::test
