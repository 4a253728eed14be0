// Pictures as PNG files: any PNG comes in as EGA colour numbers; a picture
// goes out as an indexed PNG whose palette is the 16 EGA colours in order,
// so each pixel's index is its colour number. The PNG codec itself is
// platform/png_file.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/formats/picture.h"
#include "platform/file_error.h"

namespace pm {

// The largest picture the converter takes: a whole mode 9 screen.
constexpr int kLargestPictureWidth = 640;
constexpr int kLargestPictureHeight = 350;

// Decodes a whole PNG file held in `bytes` (indexed, grey or true colour,
// with or without alpha, any bit depth). A pixel whose colour is one of the
// EGA colours takes its number; any other takes the nearest with `nearest`
// and is an error without it, naming the first such pixel and its colour. A
// pixel with alpha 0 is transparent and has colour 0; any other alpha counts
// as opaque; a PNG with an alpha channel or a tRNS chunk has
// `ownTransparency`. The error's detail says why the file cannot be used.
Result<Picture> DecodePng(std::string_view bytes, bool nearest);

// Encodes `picture` as an indexed PNG of 4 bits a pixel, every pixel a
// `scale` x `scale` square. With `transparentColour`, that palette entry is
// transparent (a tRNS chunk) and the picture's transparent pixels are
// written with it; without, they are written with their colour numbers.
Result<std::string> EncodePng(const Picture& picture, int scale, std::optional<int> transparentColour);

}  // namespace pm
