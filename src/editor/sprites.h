// The pictures the editor draws itself, each an ImageArray built at start-up.
#pragma once

#include "editor/editor_state.h"

namespace pm {

void BuildCursorSprite(Sprites& sprites);
void BuildMarkerSprites(Sprites& sprites);
// The twelve letters of the title logo and the two version digits.
void BuildLogoSprites(Sprites& sprites);

}  // namespace pm
