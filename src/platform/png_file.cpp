/*
 * Checks an indexed picture before encoding: the first rule it breaks comes back as an error, and
 * nullopt means it can be written.
 */
#include "platform/png_file.h"

#include <algorithm>

#include "platform/fatal_error.h"

namespace pm {

FileResult CheckIndexedPng(const IndexedPng& picture) {
  const auto refused = [](std::string detail) { return FileError{kBadFileMode, std::move(detail)}; };
  const int depth = picture.bitDepth;
  // The depth is settled first because the palette limit below shifts by it: 4 bits allow 1 << 4 =
  // 16 entries.
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return refused("a bit depth of " + std::to_string(depth));
  const int entries = static_cast<int>(picture.palette.size());
  // Signs are tested before the casts, which would turn a negative size into a huge one.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.indices.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return refused("the picture's size does not match its pixels");
  }
  if (entries < 1 || entries > (1 << depth) || picture.alpha.size() > picture.palette.size()) {
    return refused("a palette of " + std::to_string(entries) + " entries at " + std::to_string(depth) + " bits");
  }
  if (std::any_of(picture.indices.begin(), picture.indices.end(), [entries](std::uint8_t i) { return i >= entries; })) {
    return refused("an index beyond the palette");
  }
  return std::nullopt;
}

}  // namespace pm
