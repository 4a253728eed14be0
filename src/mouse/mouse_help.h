// The help panels of the mouse drawing mode.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// The mode's own panel: how to paint and which keys work. Leaves colour 7.
void ShowMouseHelp(Editor& editor);
// The F1 panel. Leaves colour 14; the mode shows its own panel afterwards.
void ShowMousePaintingHelp(Editor& editor);

}  // namespace pm
