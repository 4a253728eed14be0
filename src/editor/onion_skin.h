// The onion skin (O, either case): while it is on, every tablet cell that is
// empty in the current frame (its pixel in the background colour) and set in
// the previous frame shows a small dot at its centre in the previous frame's
// colour. The dots are XORed like the crosshair, so they come off again
// whatever was drawn over them, and never reach the image window or a file.
//
// The main loop puts them on while it waits for a key and takes them off
// around every key but the crosshair's moves, with the tablet's other
// overlays, so no screen and no change of the drawing ever reads or
// repaints the tablet with them on it.
#pragma once

#include <optional>

#include "editor/editor_state.h"

namespace pm {

// O turns the onion skin on or off; nothing for any other key. Returns
// whether the crosshair was left as it was (always).
std::optional<bool> RunOnionSkinCommand(Editor& editor, KeyCode pressed);

// Take the dots off the tablet, and put them on as the sheet stands now.
void TakeOffOnionSkin(Editor& editor);
void PutOnOnionSkin(Editor& editor);

}  // namespace pm
