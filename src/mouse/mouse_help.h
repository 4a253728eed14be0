// The help panels of the mouse drawing mode.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// The mode's own panel: how to paint and which keys work. Leaves colour 7.
void ShowMouseHelp(Editor& editor);
// F1 of the mode: how to paint, until Escape, then the mode's panel again.
// The pointer stays shown, and presses made meanwhile are counted by the
// driver for the next poll.
void ShowMousePaintingHelpUntilEscape(Editor& editor);

}  // namespace pm
