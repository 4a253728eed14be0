// The pictures the editor draws itself, each an ImageArray built at start-up.
#pragma once

#include <array>

#include "editor/editor_state.h"

namespace pm {

// Where each of the twelve logo letters is put (its sprite's top-left) and
// its sprite's size. Slots 0..4 spell the first word on the baseline y = 252,
// slots 5..11 the second on y = 270; the first of each word is the initial.
struct LogoSlot {
  int x, y, width, height;
};
inline constexpr std::array<LogoSlot, 12> kLogoSlots{{{518, 240, 20, 13},
                                                      {533, 245, 20, 8},
                                                      {550, 245, 18, 8},
                                                      {565, 245, 15, 8},
                                                      {577, 245, 16, 8},
                                                      {500, 258, 23, 13},
                                                      {518, 263, 17, 8},
                                                      {532, 263, 14, 8},
                                                      {544, 263, 11, 8},
                                                      {557, 263, 15, 8},
                                                      {570, 263, 16, 8},
                                                      {583, 263, 15, 8}}};

// The letter of logo slot `slot` (0..11): slanted forward one pixel per row
// upwards, colour 9 with a colour-7 edge along the top and right of its
// strokes, exactly the slot's size.
ImageArray BuildLogoLetter(int slot);

void BuildCursorSprite(Sprites& sprites);
void BuildMarkerSprites(Sprites& sprites);
// The mark's cross (a cell's 9 x 9 interior) and the mirror axis's sign (9 x 1).
void BuildToolSprites(Sprites& sprites);
// The twelve letters of the title logo and the two version digits.
void BuildLogoSprites(Sprites& sprites);

}  // namespace pm
