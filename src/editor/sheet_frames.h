// The sheet of frames as the editor holds it: the current frame on the
// screen, the others in Editor::sheet, and the moves between them.
#pragma once

#include "editor/editor_state.h"
#include "files/formats/sheet.h"

namespace pm {

// Frame currentFrame's place in the sheet takes the drawing on the screen,
// and the sheet the background colour.
void StoreCurrentFrame(Editor& editor);
// The whole sheet as it stands, the current frame included.
const Sheet& SheetAsItStands(Editor& editor);
// Frame `index` becomes the current frame: the one shown is stored and the
// image window and tablet show frame `index`. The crosshair and the tablet's
// overlays must be off the tablet.
void ShowFrame(Editor& editor, int index);
// `sheet` replaces the whole sheet, frame `current` shown and the
// background colour the sheet's. The crosshair and the overlays must be off.
void ReplaceSheet(Editor& editor, const Sheet& sheet, int current);

// A change of the background colour from `old` to `colour` in every frame
// but the current one: each pixel of colour `old` takes `colour`, recorded
// in the step that is open.
void ReplaceBackgroundInOtherFrames(Editor& editor, int old, int colour);

}  // namespace pm
