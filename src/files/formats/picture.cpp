#include "files/formats/picture.h"

namespace pm {

namespace {

constexpr int kPlanes = 4;
constexpr int kHeaderBytes = 4;

}  // namespace

Picture UnpackImage(const ImageArray& image, int first) {
  Picture picture;
  picture.width = static_cast<std::uint16_t>(image.at(static_cast<std::size_t>(first)));
  picture.height = static_cast<std::uint16_t>(image.at(static_cast<std::size_t>(first) + 1));
  picture.colours.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  const int planeRowBytes = (picture.width + 7) / 8;
  const int firstByte = first * 2 + kHeaderBytes;
  for (int y = 0; y < picture.height; ++y) {
    const int rowStart = firstByte + y * kPlanes * planeRowBytes;
    for (int x = 0; x < picture.width; ++x) {
      int colour = 0;
      for (int p = 0; p < kPlanes; ++p) {
        const int bit = ImageByte(image, rowStart + p * planeRowBytes + x / 8) >> (7 - x % 8) & 1;
        colour |= bit << p;
      }
      picture.colours[static_cast<std::size_t>(y * picture.width + x)] = static_cast<std::uint8_t>(colour);
    }
  }
  return picture;
}

}  // namespace pm
