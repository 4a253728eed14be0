// The utilities menu (F5): clear, preview, the animation notice, character
// entry, help.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Reads key codes until Escape: F1 help (until Escape), F2 clear (asking Y/N
// first while the drawing holds unsaved changes), F3 the preview (refused with
// a message and a beep while nothing is unsaved), F4 a notice that animation
// is not available, F12 character entry; every other key beeps. A key that
// ends one of the one-second pauses early is the menu's next command. The
// caller removes its cursor before and redraws its own panel after.
void UtilitiesMenu(Editor& editor);

// The menu's panel, which lists F1, F2, F3 and Esc only. Leaves colour 7.
void ShowUtilitiesPanel(Editor& editor);

}  // namespace pm
