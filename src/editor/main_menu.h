// The main menu and the main help text in the help panel.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Rows 12 to 14 depend on whether a mouse is present. Leaves colour 7.
void ShowMainMenu(Editor& editor);
// F1 of the main loop: the main help until Escape, then the main menu again.
// F1 turns between the help's first page and the page of the editing keys.
void ShowMainHelpUntilEscape(Editor& editor);

}  // namespace pm
