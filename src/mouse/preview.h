// The image shown by itself on the second display page (F3 of the utilities).
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Captures the whole image window into a fresh imageBuffer (the crop lines do
// not narrow it), shows it at true size at (200,200) on page 1, which is
// cleared first, with "Press any key to return" on row 23, and waits for any
// key, which is consumed. Returns with page 0 active and visible again; page 0
// is never drawn on, so the editor's screen needs no redraw.
void PreviewImage(Editor& editor);

}  // namespace pm
