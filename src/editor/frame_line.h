// "Frame k of n": where the editor is in the sheet, on text row 24 under the
// message line, in the menu text colour, while the sheet holds more than one
// frame. With one frame the row stays as empty as it always was.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// Shows the line as the sheet stands now, or blanks it when it was shown and
// the sheet is down to one frame. Leaves the text colour as it found it.
void ShowFrameLine(Editor& editor);

}  // namespace pm
