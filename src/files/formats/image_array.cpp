#include "files/formats/image_array.h"

namespace pm {

ImageArray NewImageBuffer() { return ImageArray(kImageBufferElements, 0); }

std::uint8_t ImageByte(const ImageArray& image, int index) {
  const auto word = static_cast<std::uint16_t>(image.at(static_cast<std::size_t>(index / 2)));
  return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

void SetImageByte(ImageArray& image, int index, std::uint8_t value) {
  std::int16_t& element = image.at(static_cast<std::size_t>(index / 2));
  const auto word = static_cast<std::uint16_t>(element);
  const auto updated = index % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                                      : static_cast<std::uint16_t>((word & 0x00FF) | value << 8);
  element = static_cast<std::int16_t>(updated);
}

int ImageWidth(const ImageArray& image) { return image.empty() ? 0 : static_cast<std::uint16_t>(image[0]); }

int ImageHeight(const ImageArray& image) { return image.size() < 2 ? 0 : static_cast<std::uint16_t>(image[1]); }

ImageArray PackImage(int width, int height, const std::vector<std::uint8_t>& pixels) {
  ImageArray image(static_cast<std::size_t>(ImageArrayElements(width, height)), 0);
  image[0] = static_cast<std::int16_t>(width);
  image[1] = static_cast<std::int16_t>(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t colour = pixels.at(static_cast<std::size_t>(y * width + x));
      for (int p = 0; p < kImagePlanes; ++p) {
        if ((colour >> p & 1) == 0) continue;
        const int index = ImagePixelByte(width, x, y, p);
        SetImageByte(image, index, static_cast<std::uint8_t>(ImageByte(image, index) | ImagePixelBit(x)));
      }
    }
  }
  return image;
}

}  // namespace pm
