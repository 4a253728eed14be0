// The Save/Exit menu (F10): save with crop lines, load, exit, help.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Returns when Escape or F4 ends the menu; state.quitRequested is then 1 if
// the user chose to leave.
void SaveExitMenu(Editor& editor);

}  // namespace pm
