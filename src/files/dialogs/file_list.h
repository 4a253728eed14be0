// The list of image files in the help panel: the ".IMG" names of the current
// directory in name order, seven at a time, one highlighted.
#pragma once

#include <optional>
#include <string>

#include "editor/editor_state.h"

namespace pm {

constexpr int kFileListCapacity = 50;
constexpr int kFileListHighlightColour = 11;
constexpr int kFileListColour = 7;
// Each name is shown cut or padded to this many characters.
constexpr int kFileListNameWidth = 12;

// Lists the names into editor.fileNameTable from slot 1 on (at most 50;
// slots past the last name found keep what they held) and returns how many
// were found.
int FindImageFiles(Editor& editor);

// Shows the panel and the list and lets the user move the highlight with the
// arrows; returns the chosen slot's whole name on Enter, nothing on Escape.
// Other keys beep. With no names, Up and Down do nothing and Enter beeps.
std::optional<std::string> ChooseImageFile(Editor& editor);

}  // namespace pm
