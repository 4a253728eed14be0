// Copy, cut and paste between the drawing and the editor's clipboard
// (tool_state.h). The clipboard outlives loads and clears, so what was copied
// from one drawing can be pasted into the next.
#pragma once

#include <vector>

#include "editor/drawing_steps.h"
#include "editor/symmetry.h"
#include "editor/tool_state.h"

namespace pm {

// The box's colours as the drawing has them.
Clipboard CopyBox(const Drawing& drawing, const CellBox& box);
// The cells a cut sets: the whole box in the background colour.
std::vector<CellWrite> CutWrites(const CellBox& box, int backgroundColour);
// The cells a paste with its top-left corner on `at` sets, clipped at the
// tablet's right and bottom edges. A transparent paste leaves out the
// clipboard's cells of the background colour, so what is under them stays.
std::vector<CellWrite> PasteWrites(const Clipboard& clipboard, CellPosition at, bool transparent, int backgroundColour);

}  // namespace pm
