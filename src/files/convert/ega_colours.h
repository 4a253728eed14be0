// Matching a picture's colours to the 16 EGA colours.
#pragma once

#include <optional>

#include "platform/ega_palette.h"

namespace pm {

// The colour number whose standard RGB value is exactly `colour`.
std::optional<int> EgaColourOf(Rgb colour);
// The colour number nearest to `colour` (by the squared distance of red,
// green and blue; of two as near, the lower number).
int NearestEgaColour(Rgb colour);

}  // namespace pm
