// ImageArray: the system's one representation of a rectangle of pixels, the
// packed layout of BASIC's GET and PUT in screen mode 9 (defined, with the
// sizes and the place of each pixel, in platform/image_layout.h), held as
// signed 16-bit words (element k is bytes 2k, low, and 2k + 1, high).
// Screen::CaptureImage and Screen::PutImage produce and consume it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_layout.h"

namespace pm {

using ImageArray = std::vector<std::int16_t>;

// imageBuffer holds any capture of the 40 x 30 image window (302 elements)
// with room to spare: 1,001 words, 2,002 bytes.
constexpr int kImageBufferElements = 1001;
constexpr int kImageBufferBytes = kImageBufferElements * 2;

// A freshly allocated imageBuffer: all zero.
ImageArray NewImageBuffer();

// The byte at `index` of the array's memory (little-endian words); the
// array holds it.
std::uint8_t ImageByte(std::span<const std::int16_t> image, int index);
void SetImageByte(std::span<std::int16_t> image, int index, std::uint8_t value);

// Width and height as the header holds them (unsigned 16-bit).
int ImageWidth(const ImageArray& image);
int ImageHeight(const ImageArray& image);

// Builds an image from colour numbers given row by row (pixels[y * width + x]).
// The sprites are made this way, and tests use it to state expected arrays.
ImageArray PackImage(int width, int height, const std::vector<std::uint8_t>& pixels);

}  // namespace pm
