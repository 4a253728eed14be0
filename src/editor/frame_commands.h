// The main loop's keys for the frames of the sheet, on keys it used to beep
// at: PgDn / PgUp the next / previous frame, Home / End the first / last,
// Ins a copy of the current frame after it (and on to it), Del the current
// frame away, < / > the current frame one place earlier / later. Inserting,
// removing and moving a frame are steps of the history and count as
// unsaved; going from frame to frame is neither. A key that cannot act
// (PgDn on the last frame, PgUp on the first, Ins on a full sheet, Del on
// the only frame, < on the first, > on the last) beeps and changes nothing.
//
// The main loop calls these with the tablet's overlays off.
#pragma once

#include <optional>

#include "editor/editor_state.h"

namespace pm {

namespace key {
constexpr KeyCode kPageUp = 0x4900, kPageDown = 0x5100, kHome = 0x4700, kEnd = 0x4F00, kInsert = 0x5200,
                  kDelete = 0x5300, kLessThan = 0x003C, kGreaterThan = 0x003E;
}  // namespace key

// Runs the frame key `pressed`. Returns nothing when `pressed` is no frame
// key; otherwise whether the crosshair was left on the screen as it was.
std::optional<bool> RunFrameCommand(Editor& editor, KeyCode pressed);

}  // namespace pm
