// Pictures as PNG files: any PNG libpng reads comes in as EGA colour
// numbers; a picture goes out as an indexed PNG whose palette is the 16 EGA
// colours in order, so each pixel's index is its colour number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/formats/picture.h"

namespace pm {

// The largest picture the converter takes: a whole mode 9 screen.
constexpr int kLargestPictureWidth = 640;
constexpr int kLargestPictureHeight = 350;

// Decodes a whole PNG file held in `bytes` (indexed, grey or true colour,
// with or without alpha, any bit depth). A pixel whose colour is one of the
// EGA colours takes its number; any other takes the nearest with `nearest`
// and is an error without it, naming the first such pixel and its colour. A
// pixel with alpha 0 is transparent and has colour 0; any other alpha counts
// as opaque. Returns why the file cannot be used, or nothing.
std::optional<std::string> DecodePng(std::string_view bytes, bool nearest, Picture& picture);

// Encodes `picture` as an indexed PNG, every pixel a `scale` x `scale`
// square. With `transparentColour`, that palette entry is transparent (a
// tRNS chunk) and the picture's transparent pixels are written with it;
// without, they are written with their colour numbers. Returns what went
// wrong (libpng out of memory), or nothing with the file's bytes in `png`.
std::optional<std::string> EncodePng(const Picture& picture, int scale, std::optional<int> transparentColour,
                                     std::string& png);

}  // namespace pm
