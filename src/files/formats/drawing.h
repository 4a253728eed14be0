// Drawing: the picture the editor works on, 40 x 30 colour numbers, one per
// pixel of the image window (and one per cell of the tablet that mirrors
// it), with the background colour its empty pixels show. Everything that
// holds a whole drawing away from the screen holds one of these: the undo
// steps, the recovery copy, the loads' and the start image's limit.
//
// A sheet of drawings (frames of one sprite) is a sequence of Drawing of the
// same size; nothing here assumes there is only one.
#pragma once

#include <array>
#include <cstdint>

namespace pm {

inline constexpr int kDrawingWidth = 40;
inline constexpr int kDrawingHeight = 30;
inline constexpr int kDrawingPixels = kDrawingWidth * kDrawingHeight;

struct Drawing {
  // Pixel (x, y) is pixels[y * kDrawingWidth + x]: row after row, 0..15.
  std::array<std::uint8_t, kDrawingPixels> pixels{};
  // The colour of the empty pixels: what a Clear paints and what a change
  // of the background colour replaces.
  int background = 0;

  static constexpr int IndexOf(int x, int y) { return y * kDrawingWidth + x; }
  static constexpr int XOf(int index) { return index % kDrawingWidth; }
  static constexpr int YOf(int index) { return index / kDrawingWidth; }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(IndexOf(x, y))]; }
  void Set(int x, int y, int colour) {
    pixels[static_cast<std::size_t>(IndexOf(x, y))] = static_cast<std::uint8_t>(colour);
  }

  bool operator==(const Drawing&) const = default;
};

// Whether a picture of `width` x `height` pixels fits a drawing (placed at
// its top-left corner): what a load and the start image accept.
constexpr bool FitsDrawing(int width, int height) {
  return width >= 1 && height >= 1 && width <= kDrawingWidth && height <= kDrawingHeight;
}

}  // namespace pm
