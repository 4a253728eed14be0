// The mouse drawing mode (F4 with a mouse present).
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Returns with the mouse pointer hidden and the mode's help panel on screen.
void MouseDrawingMode(Editor& editor);

}  // namespace pm
