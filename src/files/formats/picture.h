// A picture as colour numbers: what the converter reads from a PNG or a
// memory image and writes out again. ImageArray is its packed GET/PUT form.
#pragma once

#include <cstdint>
#include <vector>

#include "files/formats/image_array.h"

namespace pm {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> colours;  // colours[y * width + x], 0..15
  // One flag a pixel, or empty when no pixel is transparent. A transparent
  // pixel still has a colour number, the one it is written with where a
  // format has no transparency.
  std::vector<bool> transparent;
  // The source says itself which pixels are transparent (a PNG with an alpha
  // channel or a tRNS chunk), whether or not any pixel is.
  bool ownTransparency = false;

  std::uint8_t At(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
  bool IsTransparent(int x, int y) const {
    return !transparent.empty() && transparent[static_cast<std::size_t>(y * width + x)];
  }
};

// The pixels of the ImageArray whose header is at element `first` of
// `image`. The caller has checked that the array holds all of it.
Picture UnpackImage(const ImageArray& image, int first = 0);

}  // namespace pm
