/*
 * Writes colour numbers as an indexed PNG. The whole file is encoded in memory before the path is
 * opened, so a picture that is refused or cannot be encoded leaves an existing file untouched.
 */
#include "platform/hosts/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/png_file.h"

namespace pm {

bool WritePagePng(const std::string& path, const Page& page, std::string& error) {
  return WriteColourNumbersPng(path, kPageWidth, kPageHeight, page.pixels, error);
}

bool WriteColourNumbersPng(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
                           std::string& error) {
  // The signs are tested first, since a negative size would become huge as size_t.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
    error = "the picture's size does not match its pixels";
    return false;
  }
  IndexedPng picture;
  picture.width = width;
  picture.height = height;
  picture.bitDepth = 8;
  picture.indices.assign(pixels.begin(), pixels.end());
  for (const Rgb& ega : kEgaPalette) picture.palette.push_back(PngColour{ega.red, ega.green, ega.blue});
  const Result<std::string> png = EncodeIndexedPng(picture);
  if (!png) {
    error = png.Error().detail;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png->data(), 1, png->size(), file) == png->size();
  // Saved because fclose may change errno; the message then tells of the write that failed first.
  const int reason = errno;
  // Closing flushes buffered bytes, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = std::strerror(written ? errno : reason);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace pm
