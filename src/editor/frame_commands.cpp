#include "editor/frame_commands.h"

#include "editor/drawing_steps.h"
#include "editor/main_loop.h"
#include "editor/sheet_frames.h"

namespace pm {

namespace {

// Going to frame `index`, an existing one other than the current frame.
bool GoTo(Editor& editor, int index) {
  ToggleCursor(editor);
  ShowFrame(editor, index);
  return false;
}

// A change of the frames as one step of the history: `change` changes the
// sheet (the current frame stored in it) and returns the current frame
// after it; the frame it leaves current is shown.
template <typename Change>
bool ChangeFrames(Editor& editor, FrameOp op, int opFrame, Change change) {
  ToggleCursor(editor);
  StoreCurrentFrame(editor);
  DrawingHistory& history = editor.history;
  history.OpenStep(editor.state.backgroundColour);
  const int current = change();
  editor.currentFrame = current;
  history.SetFrame(current);
  history.RecordFrameOp(op, opFrame);
  history.CloseStep(editor.state.backgroundColour);
  ShowDrawing(editor, editor.sheet.Frame(current));
  editor.state.imageSaved = 0;
  return false;
}

bool Refuse(Editor& editor) {
  editor.pc.Beep();
  return true;
}

bool InsertCopy(Editor& editor) {
  if (editor.sheet.Full()) return Refuse(editor);
  const int at = editor.currentFrame + 1;
  return ChangeFrames(editor, FrameOp::Insert, at, [&editor, at] {
    editor.sheet.InsertFrame(at, editor.sheet.Frame(at - 1));
    return at;
  });
}

// The frame's pixels are recorded as emptied first, so that taking the step
// back can give them back to the frame it puts in again.
bool Remove(Editor& editor) {
  const Sheet& sheet = editor.sheet;
  if (sheet.FrameCount() == 1) return Refuse(editor);
  const int at = editor.currentFrame;
  return ChangeFrames(editor, FrameOp::Remove, at, [&editor, at] {
    const Drawing& gone = editor.sheet.Frame(at);
    for (int pixel = 0; pixel < kDrawingPixels; ++pixel) {
      editor.history.Record(pixel, gone.pixels[static_cast<std::size_t>(pixel)], 0);
    }
    editor.sheet.RemoveFrame(at);
    return at < editor.sheet.FrameCount() ? at : at - 1;
  });
}

// The current frame and its neighbour `step` places on change places; the
// current frame goes with it.
bool Move(Editor& editor, int step) {
  const int from = editor.currentFrame;
  const int to = from + step;
  if (to < 0 || to >= editor.sheet.FrameCount()) return Refuse(editor);
  const int low = step < 0 ? to : from;
  return ChangeFrames(editor, FrameOp::Swap, low, [&editor, low, to] {
    editor.sheet.SwapFrames(low, low + 1);
    return to;
  });
}

}  // namespace

std::optional<bool> RunFrameCommand(Editor& editor, KeyCode pressed) {
  const int current = editor.currentFrame;
  const int last = editor.sheet.FrameCount() - 1;
  switch (pressed) {
    case key::kPageDown:
      return current == last ? Refuse(editor) : GoTo(editor, current + 1);
    case key::kPageUp:
      return current == 0 ? Refuse(editor) : GoTo(editor, current - 1);
    case key::kHome:
      return current == 0 ? Refuse(editor) : GoTo(editor, 0);
    case key::kEnd:
      return current == last ? Refuse(editor) : GoTo(editor, last);
    case key::kInsert:
      return InsertCopy(editor);
    case key::kDelete:
      return Remove(editor);
    case key::kLessThan:
      return Move(editor, -1);
    case key::kGreaterThan:
      return Move(editor, 1);
    default:
      return std::nullopt;
  }
}

}  // namespace pm
