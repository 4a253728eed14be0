#include "editor/settled_drawing.h"

#include <vector>

#include "editor/drawing_steps.h"
#include "editor/editor_state.h"

namespace pm {

namespace {

// Every frame of a sheet of two or more, the one on the screen as it shows.
std::vector<Drawing> SheetFrames(const Editor& editor) {
  if (editor.sheet.FrameCount() == 1) return {};
  std::vector<Drawing> frames = editor.sheet.Frames();
  frames[static_cast<std::size_t>(editor.currentFrame)] = ReadDrawing(editor);
  for (Drawing& frame : frames) frame.background = editor.state.backgroundColour;
  return frames;
}

}  // namespace

void SettleDrawing(Editor& editor) {
  editor.settled = ReadDrawing(editor);
  editor.settledFrames = SheetFrames(editor);
  ++editor.settledCount;
}

bool HasUnsettledChanges(const Editor& editor) {
  if (editor.state.imageSaved == 0) return true;
  if (editor.sheet.FrameCount() == 1 && editor.settledFrames.empty()) return ReadDrawing(editor) != editor.settled;
  return SheetFrames(editor) != editor.settledFrames;
}

}  // namespace pm
