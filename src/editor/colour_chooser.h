// The block of 16 colour swatches and the keyboard colour chooser (F2, F3).
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Swatch block geometry: colour c sits in column x0 = 435 (c < 8) or 445 and
// row y0 = 145 + 10 * (c mod 8); its swatch is (x0 + 1, y0 + 1)-(x0 + 9, y0 + 9).
constexpr int kSwatchLeft = 435, kSwatchTop = 145, kSwatchRight = 455, kSwatchBottom = 225;

void DrawColourSwatches(Editor& editor);
// Moves a marker over the swatches with the arrow keys, changing the current
// colour at every step, until Escape. Leaves its panel in the help panel.
void ChooseColour(Editor& editor);

}  // namespace pm
