// The main loop's drawing tools, on letters it used to beep at (either case):
// the mark (M), the shapes from the mark to the crosshair (L line, R box
// outline, B filled box, E ellipse), the colour picker (K), copy, cut and
// paste (C, X, P, and T for a paste that lets the background colour show
// through) and mirror drawing (S). Escape still beeps, and takes the mark
// away. Each change of the drawing is one step of the history and counts as
// unsaved; the shapes and pastes are mirrored while mirror drawing is on.
//
// The main loop calls these with the mark and the axis's sign off the tablet
// (tablet_overlays.h) and puts them back afterwards.
#pragma once

#include <optional>

#include "editor/editor_state.h"

namespace pm {

// Runs the tool of `pressed`. Returns nothing when `pressed` is no tool key;
// otherwise whether the crosshair was left on the screen as it was (true for
// every key but a change of the drawing). A shape, copy or cut without a
// mark, and a paste with an empty clipboard, beep once and change nothing.
std::optional<bool> RunToolCommand(Editor& editor, KeyCode pressed);

}  // namespace pm
