#include "files/convert/png_picture.h"

#include <cstdio>
#include <vector>

#include "files/convert/ega_colours.h"
#include "platform/fatal_error.h"
#include "platform/png_file.h"

namespace pm {

namespace {

constexpr int kOutputBitDepth = 4;  // 16 colours: two pixels a byte
constexpr int kOpaque = 255;
constexpr int kRgbaChannels = 4;

std::string Hex(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

}  // namespace

Result<Picture> DecodePng(std::string_view bytes, bool nearest) {
  const Result<RgbaPicture> rgba = DecodeRgbaPng(bytes, kLargestPictureWidth, kLargestPictureHeight);
  if (!rgba) return rgba.Error();
  Picture decoded;
  decoded.width = rgba->width;
  decoded.height = rgba->height;
  decoded.ownTransparency = rgba->ownAlpha;
  decoded.colours.assign(static_cast<std::size_t>(decoded.width) * decoded.height, 0);
  bool anyTransparent = false;
  std::vector<bool> transparent(decoded.colours.size(), false);
  for (std::size_t i = 0; i < decoded.colours.size(); ++i) {
    const std::uint8_t* pixel = &rgba->rgba[i * kRgbaChannels];
    if (pixel[3] == 0) {
      transparent[i] = true;
      anyTransparent = true;
      continue;
    }
    const Rgb colour{pixel[0], pixel[1], pixel[2]};
    std::optional<int> number = EgaColourOf(colour);
    if (!number && !nearest) {
      const auto width = static_cast<std::size_t>(decoded.width);
      return FileError{kBadFileMode, "the pixel at (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
                                         ") has the colour " + Hex(colour) +
                                         ", which is not one of the 16 EGA colours (--nearest maps it to the nearest)"};
    }
    decoded.colours[i] = static_cast<std::uint8_t>(number ? *number : NearestEgaColour(colour));
  }
  if (anyTransparent) decoded.transparent = std::move(transparent);
  return decoded;
}

Result<std::string> EncodePng(const Picture& picture, int scale, std::optional<int> transparentColour) {
  IndexedPng png;
  png.width = picture.width * scale;
  png.height = picture.height * scale;
  png.bitDepth = kOutputBitDepth;
  png.indices.resize(static_cast<std::size_t>(png.width) * png.height);
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const int px = x / scale;
      const int py = y / scale;
      const bool clear = transparentColour && picture.IsTransparent(px, py);
      png.indices[static_cast<std::size_t>(y) * png.width + x] =
          static_cast<std::uint8_t>(clear ? *transparentColour : picture.At(px, py));
    }
  }
  for (const Rgb& ega : kEgaPalette) png.palette.push_back(PngColour{ega.red, ega.green, ega.blue});
  if (transparentColour) {
    // tRNS lists the alpha of palette entries 0..n - 1; the ones after it
    // are opaque, so it ends at the transparent one.
    png.alpha.assign(static_cast<std::size_t>(*transparentColour) + 1, kOpaque);
    png.alpha.back() = 0;
  }
  return EncodeIndexedPng(png);
}

}  // namespace pm
