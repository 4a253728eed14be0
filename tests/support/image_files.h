// Test support: image files written straight to disk, for the tests that
// load, list or replace them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/formats/image_array.h"
#include "files/formats/memory_image_file.h"
#include "support/whole_file.h"

namespace pm::test {

// An image file as a save of a width x height capture would write it (the
// image followed by as many zero bytes). `pixels` row by row.
inline void WriteImageFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels) {
  ImageArray buffer = NewImageBuffer();
  const ImageArray image = PackImage(width, height, pixels);
  std::copy(image.begin(), image.end(), buffer.begin());
  std::string bytes;
  if (const FileResult failed = pm::MemoryImageBytes(buffer, 2 * ImageArrayBytes(width, height), bytes)) {
    ADD_FAILURE() << "could not make " << path << ": " << failed->message;
  }
  WriteWholeFile(path, bytes);
}

// A memory-image file from its parts, for files no save would write.
inline std::string MemoryImageBytes(int length, const std::vector<std::uint8_t>& data) {
  std::string bytes{'\xFD', '\x3C', '\x1F', '\0', '\0'};
  bytes.push_back(static_cast<char>(length & 0xFF));
  bytes.push_back(static_cast<char>(length >> 8));
  bytes.append(data.begin(), data.end());
  return bytes;
}

}  // namespace pm::test
