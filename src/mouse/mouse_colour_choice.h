// Choosing a colour by pointing at a swatch (F2 and F3 of the mouse mode).
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Shows the pointer confined to the swatch block, with a slower ratio than on
// the tablet. On every poll the swatch under the hot spot becomes the current
// colour (the current-colour box follows); a single right press ends the
// choice. Keys and left presses read meanwhile are lost. Called with the
// pointer hidden; returns with it hidden and the choice's panel on screen.
void ChooseColourWithMouse(Editor& editor);

}  // namespace pm
