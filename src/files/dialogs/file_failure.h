// How the dialogs report a file operation that failed: the system's own
// message on the message line, a beep, a second to read it, and the line
// blanked again. The caller then goes on in the Save/Exit menu with nothing
// lost, where the original program would have stopped and lost the drawing.
#pragma once

#include "editor/editor_state.h"
#include "platform/file_error.h"

namespace pm {

// Shows failure.message (written in the current text colour) and writes
// failure.detail, when there is one, to the console.
void ReportFileFailure(Editor& editor, const FileError& failure);

}  // namespace pm
