#include "editor/drawing_steps.h"

#include <exception>
#include <vector>

#include "editor/sheet_frames.h"
#include "editor/tablet.h"
#include "editor/work_area.h"

namespace pm {

namespace {

constexpr int kDrawingPage = 0;

// Pixel `index` of the drawing in the image window and in its tablet cell.
void ShowPixel(Editor& editor, int index, int colour) {
  Screen& screen = editor.pc.screen();
  const int column = Drawing::XOf(index);
  const int row = Drawing::YOf(index);
  screen.SetPixel(kImageLeft + column, kImageTop + row, colour);
  FillCell(screen, 1 + kTabletCellPitch * column, 1 + kTabletCellPitch * row, colour);
}

}  // namespace

Drawing ReadDrawing(const Editor& editor) {
  // Read from the page itself: a change that ends while a fatal error
  // unwinds must not raise another one.
  const Page& page = editor.pc.screen().PageAt(kDrawingPage);
  Drawing drawing;
  for (int y = 0; y < kDrawingHeight; ++y) {
    for (int x = 0; x < kDrawingWidth; ++x) drawing.Set(x, y, page.At(kImageLeft + x, kImageTop + y));
  }
  drawing.background = editor.state.backgroundColour;
  return drawing;
}

void ShowDrawing(Editor& editor, const Drawing& drawing) {
  const Drawing shown = ReadDrawing(editor);
  for (int i = 0; i < kDrawingPixels; ++i) {
    if (drawing.pixels[i] != shown.pixels[i]) ShowPixel(editor, i, drawing.pixels[i]);
  }
  editor.state.backgroundColour = drawing.background;
}

DrawingChange::DrawingChange(Editor& editor) : editor_(editor), before_(ReadDrawing(editor)) {
  editor_.history.OpenStep(before_.background);
}

DrawingChange::~DrawingChange() {
  if (std::uncaught_exceptions() == 0) {
    const Drawing after = ReadDrawing(editor_);
    for (int i = 0; i < kDrawingPixels; ++i) editor_.history.Record(i, before_.pixels[i], after.pixels[i]);
  }
  editor_.history.CloseStep(editor_.state.backgroundColour);
}

CellStroke::CellStroke(Editor& editor) : editor_(editor) { editor_.history.OpenStep(editor_.state.backgroundColour); }

CellStroke::~CellStroke() { editor_.history.CloseStep(editor_.state.backgroundColour); }

namespace {

// The frames as a step's op left them (redo) or found them (undo).
void DoFrameOp(Sheet& sheet, const DrawingHistory::Step& step, bool undo) {
  switch (step.frameOp) {
    case FrameOp::None:
      break;
    case FrameOp::Insert:
      if (undo) {
        sheet.RemoveFrame(step.opFrame);
      } else {
        sheet.InsertFrame(step.opFrame, sheet.Frame(step.opFrame - 1));
      }
      break;
    case FrameOp::Remove:
      if (undo) {
        sheet.InsertFrame(step.opFrame, Drawing{});
      } else {
        sheet.RemoveFrame(step.opFrame);
      }
      break;
    case FrameOp::Swap:
      sheet.SwapFrames(step.opFrame, step.opFrame + 1);
      break;
  }
}

void ShowStepResult(Editor& editor, int background, int frame) {
  editor.sheet.SetBackground(background);
  editor.currentFrame = frame;
  editor.history.SetFrame(frame);
  ShowDrawing(editor, editor.sheet.Frame(frame));
  editor.state.imageSaved = 0;
}

}  // namespace

// A step is taken back or made again on the sheet itself, whichever frames
// it touched, and the frame it began on (or ended on) is then shown.
bool UndoDrawingStep(Editor& editor) {
  DrawingHistory& history = editor.history;
  if (history.UndoCount() == 0 || history.StepOpen()) return false;
  StoreCurrentFrame(editor);
  Sheet& sheet = editor.sheet;
  std::vector<PixelChange> changes;
  const DrawingHistory::Step step = history.Undo([&changes](const PixelChange& change) { changes.push_back(change); });
  // An emptied frame comes back before its pixels do; last change first, so
  // a pixel that changed twice ends with its first colour.
  DoFrameOp(sheet, step, true);
  for (const PixelChange& change : changes) {
    sheet.SetPixel(FrameOfSheetPixel(change.pixel), PixelOfSheetPixel(change.pixel), change.before);
  }
  ShowStepResult(editor, step.backgroundBefore != step.backgroundAfter ? step.backgroundBefore : sheet.Background(),
                 step.frameBefore);
  return true;
}

bool RedoDrawingStep(Editor& editor) {
  DrawingHistory& history = editor.history;
  if (history.RedoCount() == 0 || history.StepOpen()) return false;
  StoreCurrentFrame(editor);
  Sheet& sheet = editor.sheet;
  std::vector<PixelChange> changes;
  const DrawingHistory::Step step = history.Redo([&changes](const PixelChange& change) { changes.push_back(change); });
  for (const PixelChange& change : changes) {
    sheet.SetPixel(FrameOfSheetPixel(change.pixel), PixelOfSheetPixel(change.pixel), change.after);
  }
  DoFrameOp(sheet, step, false);
  ShowStepResult(editor, step.backgroundBefore != step.backgroundAfter ? step.backgroundAfter : sheet.Background(),
                 step.frameAfter);
  return true;
}

}  // namespace pm
