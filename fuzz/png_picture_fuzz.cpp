// Any bytes as a PNG file for the converter: DecodePng (exact colours, and
// with --nearest) either refuses with a message or gives a picture of at
// most 640 x 350 whose every pixel is a colour number; such a picture
// written with EncodePng and decoded again gives back the same colours.
// libpng reports errors by longjmp, so this is where a frame that keeps
// something alive across one would show.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/convert/png_picture.h"
#include "files/formats/picture.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "png_picture_fuzz: %s\n", what);
  std::abort();
}

void CheckPicture(const pm::Picture& picture) {
  if (picture.width < 1 || picture.width > pm::kLargestPictureWidth || picture.height < 1 ||
      picture.height > pm::kLargestPictureHeight) {
    Fail("accepted a picture of an impossible size");
  }
  const auto pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (picture.colours.size() != pixels) Fail("the colours are not one a pixel");
  if (!picture.transparent.empty() && picture.transparent.size() != pixels) Fail("the transparency is not one a pixel");
  for (std::uint8_t colour : picture.colours) {
    if (colour > 15) Fail("a colour number beyond 15");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool nearest : {false, true}) {
    const pm::Result<pm::Picture> decoded = pm::DecodePng(bytes, nearest);
    if (!decoded) {
      if (decoded.Error().detail.empty()) Fail("a refused file without a message");
      continue;
    }
    const pm::Picture& picture = *decoded;
    CheckPicture(picture);
    const pm::Result<std::string> png = pm::EncodePng(picture, 1, std::nullopt);
    if (!png) Fail("a decoded picture could not be encoded");
    const pm::Result<pm::Picture> back = pm::DecodePng(*png, false);
    if (!back) Fail("the encoder's own PNG was refused");
    const pm::Picture& again = *back;
    if (again.width != picture.width || again.height != picture.height || again.colours != picture.colours) {
      Fail("a picture did not come back through its own PNG");
    }
  }
  return 0;
}
