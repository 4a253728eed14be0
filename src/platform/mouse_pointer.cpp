/*
 * Lays a fixed arrow over a picture in two ways that share one drawing routine. The frame version
 * walks the arrow's rows, skips those outside the page and passes each remaining row to the row
 * version, which places the cells and clips left and right. Position and visibility are read from
 * the driver at each call.
 */
#include "platform/mouse_pointer.h"

#include <array>
#include <string_view>

namespace pm {
namespace {

// 'o' is the black rim, '#' the white body, '.' leaves the picture alone.
constexpr std::array<std::string_view, 16> kArrow = {
    "o..........",  //
    "oo.........",  //
    "o#o........",  //
    "o##o.......",  //
    "o###o......",  //
    "o####o.....",  //
    "o#####o....",  //
    "o######o...",  //
    "o#######o..",  //
    "o########o.",  //
    "o#####ooooo",  //
    "o##o##o....",  //
    "o#o.o##o...",  //
    "oo..o##o...",  //
    "o....o##o..",  //
    ".....oooo..",  //
};

constexpr std::uint8_t kRimColour = 0;
constexpr std::uint8_t kBodyColour = 15;

}  // namespace

bool OverlayMousePointer(const MouseDriver& mouse, Page& frame) {
  if (!mouse.PointerShown()) return false;
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
    const int y = mouse.Y() + row;
    if (y >= 0 && y < kPageHeight) OverlayMousePointerRow(mouse, y, &frame.pixels[y * kPageWidth]);
  }
  return true;
}

void OverlayMousePointerRow(const MouseDriver& mouse, int y, std::uint8_t* row) {
  const int line = y - mouse.Y();
  if (!mouse.PointerShown() || line < 0 || line >= static_cast<int>(kArrow.size())) return;
  const std::string_view arrow = kArrow[static_cast<std::size_t>(line)];
  for (int column = 0; column < static_cast<int>(arrow.size()); ++column) {
    const int x = mouse.X() + column;
    const char cell = arrow[static_cast<std::size_t>(column)];
    if (cell == '.' || x < 0 || x >= kPageWidth) continue;
    row[x] = cell == 'o' ? kRimColour : kBodyColour;
  }
}

// Both corners are covered pixels, hence the - 1: the 11 by 16 arrow with its tip at (0, 0) gives
// 0, 0, 10, 15.
PageRect MousePointerRect(int x, int y) {
  return {x, y, x + static_cast<int>(kArrow[0].size()) - 1, y + static_cast<int>(kArrow.size()) - 1};
}

}  // namespace pm
