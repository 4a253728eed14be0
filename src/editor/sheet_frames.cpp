/*
 * The current frame is edited on the screen, so its place in the sheet can be out of date until
 * StoreCurrentFrame fills it. Changing frames moves currentFrame and the history's frame together,
 * then draws the new one.
 */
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
  // This must come before currentFrame changes: going from frame 2 to 3, a later store would put
  // frame 2's picture in place 3.
  StoreCurrentFrame(editor);
  editor.currentFrame = index;
  editor.history.SetFrame(index);
  ShowDrawing(editor, editor.sheet.Frame(index));
}

void ReplaceSheet(Editor& editor, const Sheet& sheet, int current) {
  editor.sheet = sheet;
  editor.currentFrame = current;
  editor.history.SetFrame(current);
  ShowDrawing(editor, editor.sheet.Frame(current));
}

void ReplaceBackgroundInOtherFrames(Editor& editor, int old, int colour) {
  DrawingHistory& history = editor.history;
  Sheet& sheet = editor.sheet;
  for (int frame = 0; frame < sheet.FrameCount(); ++frame) {
    if (frame == editor.currentFrame) continue;
    // Record takes no frame number, so the history is pointed at each frame first and back at the
    // current one after the loop.
    history.SetFrame(frame);
    for (int pixel = 0; pixel < kDrawingPixels; ++pixel) {
      if (sheet.Frame(frame).pixels[static_cast<std::size_t>(pixel)] != old) continue;
      sheet.SetPixel(frame, pixel, colour);
      history.Record(pixel, old, colour);
    }
  }
  history.SetFrame(editor.currentFrame);
  sheet.SetBackground(colour);
}

}  // namespace pm
