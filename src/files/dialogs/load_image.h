// Loading (F3 of the Save/Exit menu): the question while the drawing holds
// unsaved changes, the list of ".IMG" files, reading the chosen one into the
// image window, moving a smaller image into place, rebuilding the tablet.
#pragma once

#include <string>

#include "editor/editor_state.h"

namespace pm {

// The whole F3 action. After "Y" to the question the drawing is cleared at
// once, even if the list is then left with Escape. Loading never changes
// imageSaved. A file that cannot be read is reported on the message line and
// nothing is drawn. The menu redraws its panel afterwards.
void LoadImage(Editor& editor);

// Reads the named file into a fresh imageBuffer and, if it holds an image
// that fits the image window, draws it there with XOR over the background
// colour. A 40 x 30 image becomes the drawing at once; a smaller one is first
// moved with the arrow keys until Escape (the crop fields go back to
// "nothing chosen" for it). Then the tablet is rebuilt.
void ReadImageFile(Editor& editor, const std::string& name);

// Paints every tablet cell with the colour of its image-window pixel.
void RebuildTablet(Editor& editor);

}  // namespace pm
