// The packed layout of BASIC's GET and PUT in screen mode 9: the one
// definition of where each pixel of an image array lives, which
// Screen::CaptureImage writes and Screen::PutImage reads, and which the file
// formats (files/formats/image_array.h names the array type) build on.
//
// The array is 16-bit words; byte 2k is the low byte of word k and 2k + 1 its
// high byte. Bytes 0-1 are the width in pixels and bytes 2-3 the height. Then
// come the rows, top first; each row is four plane-rows of ceil(width / 8)
// bytes, planes 0 (blue) to 3 (intensity), and pixel x of a plane-row is bit
// 7 - x % 8 of its byte x / 8, bit p of the pixel's colour. The padding bits
// past the width are 0 in a capture. Every row is an even number of bytes, so
// rows never share a word.
#pragma once

#include <cstdint>

namespace pm {

// The bytes of 16-bit words as an array of them lies in memory, low byte
// first: byte `index` of the array is byte index % 2 of word index / 2.
constexpr std::uint8_t ByteOfWord(std::uint16_t word, int index) {
  return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}
constexpr std::uint16_t WithByteOfWord(std::uint16_t word, int index, std::uint8_t value) {
  return index % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                        : static_cast<std::uint16_t>((word & 0x00FF) | value << 8);
}
constexpr std::uint16_t WordOfBytes(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(low | high << 8);
}

inline constexpr int kImagePlanes = 4;
inline constexpr int kImageHeaderBytes = 4;
inline constexpr int kImageHeaderElements = kImageHeaderBytes / 2;

// ceil(width / 8): the bytes of one plane-row.
constexpr int ImagePlaneRowBytes(int width) { return (width + 7) / 8; }
// The bytes of one row: its four plane-rows.
constexpr int ImageRowBytes(int width) { return kImagePlanes * ImagePlaneRowBytes(width); }

// 4 + 4 * h * ceil(w / 8): the bytes of a w x h image; always even.
constexpr int ImageArrayBytes(int width, int height) { return kImageHeaderBytes + height * ImageRowBytes(width); }
constexpr int ImageArrayElements(int width, int height) { return ImageArrayBytes(width, height) / 2; }

// The byte of the array, counted from the image's first byte, that holds bit
// `plane` of pixel (x, y) of a `width`-wide image, and that pixel's bit in it.
constexpr int ImagePixelByte(int width, int x, int y, int plane) {
  return kImageHeaderBytes + y * ImageRowBytes(width) + plane * ImagePlaneRowBytes(width) + x / 8;
}
constexpr int ImagePixelBit(int x) { return 0x80 >> (x % 8); }

}  // namespace pm
