// The mouse drawing mode (F4 with a mouse present).
#pragma once

#include "editor/editor_state.h"
#include "editor/sub_screens.h"

namespace pm {

// The driver's pointer moves over the tablet and the left button paints the
// cell under it in the current colour (mirrored into the image window). F1
// shows help until Escape, F2 and F3 choose the current or background colour
// by pointing, F5 and F10 open the utilities and Save/Exit menus of
// `subScreens`, the same screens the main loop hands F5 and F10 to; every
// other key is dropped without a sound. F4, or an exit chosen in the Save/Exit
// menu, ends the mode. The keyboard crosshair and cursorX/cursorY are left
// alone; the caller takes the crosshair off before and puts it back after.
// Returns with the mouse pointer hidden and the mode's help panel on screen.
void MouseDrawingMode(Editor& editor, SubScreens& subScreens);

}  // namespace pm
