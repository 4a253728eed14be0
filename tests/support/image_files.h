// Test support: image files written straight to disk, for the tests that
// load, list or replace them.
#pragma once

#include <gtest/gtest.h>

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
  const Result<std::string> bytes = EncodeSavedImage(PackImage(width, height, pixels));
  if (!bytes) {
    ADD_FAILURE() << "could not make " << path << ": " << bytes.Error().detail;
    return;
  }
  WriteWholeFile(path, *bytes);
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
