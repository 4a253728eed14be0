// What the program's own safeguards (the window's close question, the
// recovery copy, the line printed at a signal) go by: any change to the
// drawing since it was last saved, loaded or cleared, whichever command
// made it, even one that leaves imageSaved alone (a background colour, a
// character entry). imageSaved itself and the Exit, Load and Clear
// questions keep their own rules.
#pragma once

namespace pm {

struct Editor;

// The drawing as it is now was saved, loaded or cleared (or the editor has
// just started): from here on only a change to it counts as unsaved work.
void SettleDrawing(Editor& editor);

// True while the safeguards must keep or ask about the drawing: imageSaved
// is 0, or the image window or the background colour differs from what was
// last settled. The current colour is a choice of the pen, not work, and
// counts for nothing here (the recovery copy keeps it anyway).
bool HasUnsettledChanges(const Editor& editor);

}  // namespace pm
