#include "editor/sheet_frames.h"

#include "editor/drawing_steps.h"

namespace pm {

void StoreCurrentFrame(Editor& editor) {
  editor.sheet.SetBackground(editor.state.backgroundColour);
  editor.sheet.SetFrame(editor.currentFrame, ReadDrawing(editor));
}

const Sheet& SheetAsItStands(Editor& editor) {
  StoreCurrentFrame(editor);
  return editor.sheet;
}

void ShowFrame(Editor& editor, int index) {
  StoreCurrentFrame(editor);
  editor.currentFrame = index;
  ShowDrawing(editor, editor.sheet.Frame(index));
}

void ReplaceSheet(Editor& editor, const Sheet& sheet, int current) {
  editor.sheet = sheet;
  editor.currentFrame = current;
  ShowDrawing(editor, editor.sheet.Frame(current));
}

}  // namespace pm
