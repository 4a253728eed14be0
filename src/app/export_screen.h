// The Export screen (F9 of the editor): the part of the drawing the crop
// lines keep, as a PNG, a GW-BASIC or QuickBASIC program or a masked memory
// image pair, made and written by the converter's own steps, so that the
// files are those `pixmason convert` makes of the same picture saved as a
// .img. It sits here, above both the dialogs and the converter.
#pragma once

#include "editor/editor_state.h"

namespace pm {

// The crop lines, the format, the scale or mask colour where they apply,
// the file name and, for a program, the array name; then "Export Complete"
// or the failure on the message line. The drawing's saved state is left as
// it was: an export is not a save. Ends with the crop box off the tablet.
void ExportScreen(Editor& editor);

}  // namespace pm
