#include "files/convert/png_picture.h"

#include <cstdio>
#include <vector>

#include "files/convert/ega_colours.h"
#include "platform/fatal_error.h"
#include "platform/png_file.h"

namespace pm {

namespace {

constexpr int kOutputBitDepth = 4;  // 16 colours: two pixels a byte
constexpr int kWideBitDepth = 8;    // 16 colours and a transparent entry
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
  // Transparent pixels take the transparent colour's palette entry, unless a
  // pixel of that colour is opaque (opaque black beside alpha in the input):
  // then they take a 17th entry of their own, so the opaque ones stay seen.
  bool opaqueOfTransparentColour = false;
  if (transparentColour) {
    for (int y = 0; y < picture.height && !opaqueOfTransparentColour; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (picture.At(x, y) == *transparentColour && !picture.IsTransparent(x, y)) {
          opaqueOfTransparentColour = true;
          break;
        }
      }
    }
  }
  const int clearIndex = opaqueOfTransparentColour ? kColourCount : transparentColour.value_or(0);
  IndexedPng png;
  png.width = picture.width * scale;
  png.height = picture.height * scale;
  png.bitDepth = opaqueOfTransparentColour ? kWideBitDepth : kOutputBitDepth;
  png.indices.resize(static_cast<std::size_t>(png.width) * png.height);
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const int px = x / scale;
      const int py = y / scale;
      const bool clear = transparentColour && picture.IsTransparent(px, py);
      png.indices[static_cast<std::size_t>(y) * png.width + x] =
          static_cast<std::uint8_t>(clear ? clearIndex : picture.At(px, py));
    }
  }
  for (const Rgb& ega : kEgaPalette) png.palette.push_back(PngColour{ega.red, ega.green, ega.blue});
  if (opaqueOfTransparentColour) png.palette.push_back(png.palette[static_cast<std::size_t>(*transparentColour)]);
  if (transparentColour) {
    // tRNS lists the alpha of palette entries 0..n - 1; the ones after it
    // are opaque, so it ends at the transparent one.
    png.alpha.assign(static_cast<std::size_t>(clearIndex) + 1, kOpaque);
    png.alpha.back() = 0;
  }
  return EncodeIndexedPng(png);
}

}  // namespace pm
