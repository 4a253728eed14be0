#include "platform/hosts/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace pm {
namespace {

constexpr int kBitDepth = 8;

// libpng reports errors by longjmp, so everything it touches is plain data
// owned by the caller, and nothing with a destructor lives in this frame.
bool WriteRows(std::FILE* file, int width, int height, const std::uint8_t* pixels, const png_color* palette,
               const char** failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    *failure = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *failure = "libpng could not write the image";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, kBitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, kColourCount);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels + static_cast<std::size_t>(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePagePng(const std::string& path, const Page& page, std::string& error) {
  return WriteColourNumbersPng(path, kPageWidth, kPageHeight, page.pixels, error);
}

bool WriteColourNumbersPng(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
                           std::string& error) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
    error = "the picture's size does not match its pixels";
    return false;
  }
  png_color palette[kColourCount];
  for (int i = 0; i < kColourCount; ++i) {
    palette[i] = png_color{kEgaPalette[i].red, kEgaPalette[i].green, kEgaPalette[i].blue};
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const char* failure = nullptr;
  const bool written = WriteRows(file, width, height, pixels.data(), palette, &failure);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = written ? std::strerror(errno) : failure;
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace pm
