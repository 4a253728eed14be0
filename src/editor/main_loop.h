// Start-up and the main edit loop.
#pragma once

#include "editor/editor_state.h"
#include "editor/sub_screens.h"

namespace pm {

// 0 no EGA, 1 a colour EGA, 2 an EGA in monochrome mode.
int QueryEgaDisplay(Machine& pc);

// Draws the crosshair with XOR: a second call erases it.
void ToggleCursor(Editor& editor);

enum class EditorExit { Quit, Refused };

// Start-up in its fixed order (refusing a display that is not a colour EGA),
// then the main edit loop until quitRequested, then text mode. Fatal errors
// and RunEnded pass through to the caller.
EditorExit RunEditor(Editor& editor, SubScreens& subScreens);

}  // namespace pm
