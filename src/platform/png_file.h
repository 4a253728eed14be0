// PNG files, in memory: the one PNG codec of the program. The converter's
// pictures (files/convert/png_picture.h), the screenshots and the icons
// (hosts/png_writer.h) and the tests' readers all go through it.
//
// This header is the whole interface; the build picks its implementation.
// png_file_libpng.cpp implements it with libpng, and a host that has no
// libpng (a browser, which decodes images itself) compiles its own .cpp of
// these three functions instead. The contract every implementation keeps:
//
// - Nothing outside the std types below crosses it: no library's types, no
//   global state (beyond a library an implementation loads once), no output
//   but the return value. Each call is complete in itself and may run at any
//   time.
// - Failures are returned, never thrown past the caller and never ended by a
//   jump out of it; the error's message is "Bad file mode" and its detail one
//   phrase for the user: "not a PNG file" (no PNG signature), "not a PNG that
//   can be read: WHY" (a damaged or unsupported file), "a picture of W x H
//   pixels, larger than MW x MH" (DecodeRgbaPng's limits), "not an indexed
//   PNG" (DecodeIndexedPng of another colour type), "cannot load NAME: WHY"
//   (an implementation that loads its library at the first call, and could
//   not).
// - EncodeIndexedPng writes exactly the picture it is given: an indexed PNG of
//   that bit depth, that palette in order and that tRNS, not interlaced, so
//   every index is the pixel's palette entry. Any reader gets back the same
//   indices; DecodeIndexedPng of its bytes gives the picture again.
// - DecodeRgbaPng takes any PNG (indexed, grey or true colour, with or
//   without alpha, any bit depth, interlaced or not) to 8-bit RGBA exactly as
//   stored: no gamma or colour-profile correction, 16-bit samples scaled to
//   8, tRNS as alpha. An implementation that cannot read a kind returns an
//   error for it, never a guess.
// - DecodeIndexedPng gives an indexed PNG as the file holds it (indices,
//   palette, tRNS, bit depth). An implementation whose decoder yields only
//   colours may refuse every file with "not an indexed PNG"; only the tests
//   need it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"

namespace pm {

struct PngColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const PngColour&) const = default;
};

// An indexed picture as a PNG holds it.
struct IndexedPng {
  int width = 0;
  int height = 0;
  int bitDepth = 8;                   // 1, 2, 4 or 8 bits an index
  std::vector<std::uint8_t> indices;  // one a pixel, row by row
  std::vector<PngColour> palette;     // 1 to 256 entries, every index names one
  // tRNS: the alpha of palette entries 0 .. n - 1, the later ones opaque;
  // empty for none.
  std::vector<std::uint8_t> alpha;
  bool interlaced = false;  // as read; EncodeIndexedPng never interlaces
};

// A picture as 8-bit red, green, blue and alpha, four bytes a pixel, row by
// row.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  // The file has an alpha channel or a tRNS chunk of its own, whether or not
  // any pixel is transparent.
  bool ownAlpha = false;
};

Result<std::string> EncodeIndexedPng(const IndexedPng& picture);
// What EncodeIndexedPng refuses in a picture, the same in every
// implementation (png_file.cpp): a bit depth other than 1, 2, 4 or 8, a size
// that does not match the indices, a palette too large for the depth or
// shorter than its tRNS, an index beyond the palette.
FileResult CheckIndexedPng(const IndexedPng& picture);
// A picture wider than `maxWidth` or higher than `maxHeight` is refused from
// its header, before any row is decoded.
Result<RgbaPicture> DecodeRgbaPng(std::string_view file, int maxWidth, int maxHeight);
Result<IndexedPng> DecodeIndexedPng(std::string_view file);

}  // namespace pm
