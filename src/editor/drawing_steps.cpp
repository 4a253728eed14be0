#include "editor/drawing_steps.h"

#include <exception>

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

bool UndoDrawingStep(Editor& editor) {
  DrawingHistory& history = editor.history;
  if (history.UndoCount() == 0 || history.StepOpen()) return false;
  // Last change first, so a pixel that changed twice ends with its first
  // colour.
  const DrawingHistory::Step step =
      history.Undo([&editor](const PixelChange& change) { ShowPixel(editor, change.pixel, change.before); });
  if (step.backgroundBefore != step.backgroundAfter) editor.state.backgroundColour = step.backgroundBefore;
  editor.state.imageSaved = 0;
  return true;
}

bool RedoDrawingStep(Editor& editor) {
  DrawingHistory& history = editor.history;
  if (history.RedoCount() == 0 || history.StepOpen()) return false;
  const DrawingHistory::Step step =
      history.Redo([&editor](const PixelChange& change) { ShowPixel(editor, change.pixel, change.after); });
  if (step.backgroundBefore != step.backgroundAfter) editor.state.backgroundColour = step.backgroundAfter;
  editor.state.imageSaved = 0;
  return true;
}

}  // namespace pm
