/*
 * Packs colour numbers into word arrays and gives byte-level access to them. PackImage turns on
 * one bit at a time by reading a byte with ImageByte and storing it back with SetImageByte, so
 * pixels already packed into that byte survive.
 */
#include "files/formats/image_array.h"

namespace pm {

ImageArray NewImageBuffer() { return ImageArray(kImageBufferElements, 0); }

std::uint8_t ImageByte(std::span<const std::int16_t> image, int index) {
  return ByteOfWord(static_cast<std::uint16_t>(image[static_cast<std::size_t>(index / 2)]), index);
}

void SetImageByte(std::span<std::int16_t> image, int index, std::uint8_t value) {
  std::int16_t& element = image[static_cast<std::size_t>(index / 2)];
  element = static_cast<std::int16_t>(WithByteOfWord(static_cast<std::uint16_t>(element), index, value));
}

// The unsigned cast keeps a stored size above 32767 from coming out negative.
int ImageWidth(const ImageArray& image) { return image.empty() ? 0 : static_cast<std::uint16_t>(image[0]); }

int ImageHeight(const ImageArray& image) { return image.size() < 2 ? 0 : static_cast<std::uint16_t>(image[1]); }

ImageArray PackImage(int width, int height, const std::vector<std::uint8_t>& pixels) {
  ImageArray image(static_cast<std::size_t>(ImageArrayElements(width, height)), 0);
  image[0] = static_cast<std::int16_t>(width);
  image[1] = static_cast<std::int16_t>(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // at() throws when pixels holds fewer than width * height entries.
      const std::uint8_t colour = pixels.at(static_cast<std::size_t>(y * width + x));
      for (int p = 0; p < kImagePlanes; ++p) {
        // The array starts at zero, so clear bits need no write: colour 5 (binary 101) sets bits
        // only for p = 0 and p = 2.
        if ((colour >> p & 1) == 0) continue;
        const int index = ImagePixelByte(width, x, y, p);
        SetImageByte(image, index, static_cast<std::uint8_t>(ImageByte(image, index) | ImagePixelBit(x)));
      }
    }
  }
  return image;
}

}  // namespace pm
