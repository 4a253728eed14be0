/*
 * Both lookups scan kEgaPalette from entry 0 up and return an index, so its order is the colour
 * numbering; DecodePng turns to the nearest only where the exact match fails.
 */
#include "files/convert/ega_colours.h"

#include <limits>

namespace pm {

std::optional<int> EgaColourOf(Rgb colour) {
  for (int number = 0; number < kColourCount; ++number) {
    if (kEgaPalette[static_cast<std::size_t>(number)] == colour) return number;
  }
  return std::nullopt;
}

int NearestEgaColour(Rgb colour) {
  int nearest = 0;
  int nearestDistance = std::numeric_limits<int>::max();
  for (int number = 0; number < kColourCount; ++number) {
    const Rgb& ega = kEgaPalette[static_cast<std::size_t>(number)];
    const int red = colour.red - ega.red;
    const int green = colour.green - ega.green;
    const int blue = colour.blue - ega.blue;
    const int distance = red * red + green * green + blue * blue;
    // Strictly less, so a tie keeps the earlier entry.
    if (distance < nearestDistance) {
      nearest = number;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace pm
