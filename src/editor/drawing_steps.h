// Changes of the drawing as steps of the editor's history, and taking them
// back. Every change goes through the image window (the drawing itself) and
// the tablet cells that mirror it, so undo and redo restore the window's
// pixels and repaint the cells from them.
#pragma once

#include "editor/editor_state.h"
#include "files/formats/drawing.h"

namespace pm {

// The drawing as it stands: the image window's pixels as page 0, where the
// drawing lives, holds them (whichever page is shown), and the background
// colour.
Drawing ReadDrawing(const Editor& editor);
// `drawing` becomes the drawing: every image-window pixel that differs from
// it is set and its tablet cell repainted, and its background becomes the
// background colour. The crosshair must be off the tablet.
void ShowDrawing(Editor& editor, const Drawing& drawing);

// One change made of many screen operations (a Clear, a load, a flip, a
// background change) as one step: it takes the image window and the
// background colour as they are when it begins and, when it ends, records
// what differs. A change nested in another joins it.
class DrawingChange {
 public:
  explicit DrawingChange(Editor& editor);
  ~DrawingChange();
  DrawingChange(const DrawingChange&) = delete;
  DrawingChange& operator=(const DrawingChange&) = delete;

 private:
  Editor& editor_;
  Drawing before_;
};

// A mouse stroke: the cell sets made while it lives, each of which
// MirrorCellToImage records, are one step.
class CellStroke {
 public:
  explicit CellStroke(Editor& editor);
  ~CellStroke();
  CellStroke(const CellStroke&) = delete;
  CellStroke& operator=(const CellStroke&) = delete;

 private:
  Editor& editor_;
};

// Take the last step back, or make the step undone last again: its image
// window pixels, their tablet cells and the background colour if the step
// changed it. The current colour, the crosshair and the crop fields stay;
// imageSaved becomes 0. The crosshair must be off the tablet. Both return
// false and change nothing when there is no such step.
bool UndoDrawingStep(Editor& editor);
bool RedoDrawingStep(Editor& editor);

}  // namespace pm
