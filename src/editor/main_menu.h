// The main menu and the main help text in the help panel.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Rows 12 to 14 depend on whether a mouse is present. Leaves colour 7.
void ShowMainMenu(Editor& editor);
// Leaves colour 14; the main loop shows the main menu afterwards.
void ShowMainHelp(Editor& editor);

}  // namespace pm
