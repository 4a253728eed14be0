// The Save/Exit menu (F10): save with crop lines, load, exit, help.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Returns when Escape or F4 ends the menu; state.quitRequested is then 1 if
// the user chose to leave. The menu stays open after a save or a load. The
// caller has hidden its cursor and redraws its own panel afterwards.
void SaveExitMenu(Editor& editor);

// The menu's panel; leaves the text colour at 7. The save and the load end
// with it, so the menu is back on screen whatever they left in the panel.
void ShowSaveExitPanel(Editor& editor);

}  // namespace pm
