// The save (F2 of the Save/Exit menu): crop lines, the choice of files, the
// capture of the crop rectangle into imageBuffer, the names, the writers.
#pragma once

#include "editor/editor_state.h"
#include "files/dialogs/crop_lines.h"

namespace pm {

// A: the memory image (".img"), B: the source program (".bas"), C: both,
// D: nothing.
enum class SaveOption { ImageFile, SourceProgram, Both, NoSave };

// The image-window pixels of the cells inside the box: cropLeft..cropRight
// and cropTop..cropBottom. The whole tablet gives (426, 21)-(465, 50).
void SetCropRectangle(EditorState& state, const CropBox& box);

// Reads key strings until one is A, B, C or D in either case; every other
// key, Escape included, is dropped without a sound.
SaveOption ReadSaveOption(Machine& pc);

// The whole F2 action. On success imageSaved becomes 1; a failed file
// operation (or an empty file name) is reported on the message line and
// changes neither imageSaved nor any file other than those already written
// in full. Either way the crop box is taken off the tablet and the menu's
// panel is shown again.
void SaveImage(Editor& editor);

}  // namespace pm
