// The main loop's commands that reshape the whole drawing or walk its
// history, on keys the rest of the main loop leaves unused: undo and redo,
// the fill of a region, the two flips and the four shifts. Each change is one
// step of the editor's history and counts as unsaved.
#pragma once

#include <functional>
#include <optional>

#include "editor/drawing_steps.h"
#include "editor/editor_state.h"

namespace pm {

namespace key {
constexpr KeyCode kCtrlY = 0x0019, kCtrlZ = 0x001A;
constexpr KeyCode kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlUp = 0x8D00, kCtrlDown = 0x9100;
}  // namespace key

// Runs the command of `pressed`. Returns nothing when `pressed` is no such
// command; otherwise whether the crosshair was left on the screen as it was
// (true when nothing changed: a fill in the region's own colour, or an undo
// or redo with nothing to take, which beeps once).
std::optional<bool> RunDrawingCommand(Editor& editor, KeyCode pressed);

// A command's change of the whole drawing: the crosshair comes off the
// tablet, the drawing becomes `change(drawing)` as one step of the history
// and counts as unsaved. Returns false: the main loop draws the crosshair
// again.
bool ChangeDrawing(Editor& editor, const std::function<Drawing(const Drawing&)>& change);

}  // namespace pm
