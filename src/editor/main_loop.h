// Start-up and the main edit loop.
#pragma once

#include <functional>

#include "editor/editor_state.h"
#include "editor/sub_screens.h"

namespace pm {

// 0 no EGA, 1 a colour EGA, 2 an EGA in monochrome mode.
int QueryEgaDisplay(Machine& pc);

// Draws the crosshair with XOR: a second call erases it.
void ToggleCursor(Editor& editor);

// Called at the top of every pass of the main edit loop, when the screen is
// back in the editing state: a long test session checks what must hold there.
using MainLoopObserver = std::function<void(const Editor&)>;

// Start-up in its fixed order: the state set up and the whole screen drawn,
// the crosshair and the main menu shown. False, with the refusal shown, for
// a display that is not a colour EGA. A program may take steps of its own
// after it, before the main loop reads its first key (the offer of a drawing
// kept from an earlier run).
bool StartEditor(Editor& editor);

// The main edit loop until quitRequested, then text mode. Fatal errors and
// RunEnded pass through to the caller.
void RunMainLoop(Editor& editor, SubScreens& subScreens, const MainLoopObserver& onMainLoopPass = {});

}  // namespace pm
