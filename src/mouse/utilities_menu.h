// The utilities menu (F5): clear, preview, the animation notice, character
// entry, help.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Returns when Escape is pressed in the menu.
void UtilitiesMenu(Editor& editor);

}  // namespace pm
