#include "editor/settled_drawing.h"

#include "editor/drawing_steps.h"
#include "editor/editor_state.h"

namespace pm {

void SettleDrawing(Editor& editor) {
  editor.settled = ReadDrawing(editor);
  ++editor.settledCount;
}

bool HasUnsettledChanges(const Editor& editor) {
  return editor.state.imageSaved == 0 || ReadDrawing(editor) != editor.settled;
}

}  // namespace pm
