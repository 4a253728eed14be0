// What the tools lay over the tablet besides the crosshair: the mark's cross
// on its cell and, while mirror drawing is on, the axis's sign on the
// tablet's top border. Both are XORed, so a second draw takes them off
// again, and neither ever reaches the image window.
//
// The main loop shows them while it waits for a key and takes them off
// around every key but the crosshair's moves, so no screen and no change of
// the drawing ever reads or repaints the tablet with them on it; a change of
// the mark or of the mirror drawing happens while they are off. The mouse
// mode shows the axis's sign while it paints, and takes it off around the
// screens it hands over to.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// The mark (when set) and the axis's sign (when mirror drawing is on).
void ToggleTabletOverlays(Editor& editor);
// The axis's sign alone.
void ToggleAxisSign(Editor& editor);

}  // namespace pm
