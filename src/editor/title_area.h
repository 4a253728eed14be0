// The title logo, the credit lines and the version number.
#pragma once

#include "editor/editor_state.h"

namespace pm {

void DrawTitleArea(Editor& editor);

}  // namespace pm
