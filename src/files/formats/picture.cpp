/*
 * Turns a packed planar image into one colour number per pixel, gathering each pixel's bits from
 * every plane.
 */
#include "files/formats/picture.h"

#include "platform/image_layout.h"

namespace pm {

Picture UnpackImage(const ImageArray& image, int first) {
  Picture picture;
  // The cast keeps sizes within 0..65535, so a negative element cannot give a negative width.
  picture.width = static_cast<std::uint16_t>(image.at(static_cast<std::size_t>(first)));
  picture.height = static_cast<std::uint16_t>(image.at(static_cast<std::size_t>(first) + 1));
  picture.colours.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  // Elements count two bytes each: first = 3 starts at byte 6.
  const int firstByte = first * 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int colour = 0;
      for (int p = 0; p < kImagePlanes; ++p) {
        const int byte = ImageByte(image, firstByte + ImagePixelByte(picture.width, x, y, p));
        // Plane p supplies bit p: planes 0 and 2 set give 1 + 4 = 5.
        if ((byte & ImagePixelBit(x)) != 0) colour |= 1 << p;
      }
      picture.colours[static_cast<std::size_t>(y * picture.width + x)] = static_cast<std::uint8_t>(colour);
    }
  }
  return picture;
}

}  // namespace pm
