#include "editor/drawing_commands.h"

#include <vector>

#include "editor/drawing_steps.h"
#include "editor/main_loop.h"
#include "editor/work_area.h"

namespace pm {

namespace {

int PixelAt(int column, int row) { return row * kTabletColumns + column; }

// The crosshair's cell as a pixel of the drawing.
int CursorPixel(const EditorState& state) {
  return PixelAt((state.cursorX - 1) / kTabletCellPitch, (state.cursorY - 1) / kTabletCellPitch);
}

// Every pixel of the drawing made from the pixel at `source(column, row)`.
template <typename Source>
Drawing Rearranged(const Drawing& drawing, Source source) {
  Drawing result;
  for (int row = 0; row < kTabletRows; ++row) {
    for (int column = 0; column < kTabletColumns; ++column) {
      result[PixelAt(column, row)] = drawing[source(column, row)];
    }
  }
  return result;
}

Drawing Mirrored(const Drawing& d, bool leftToRight) {
  return Rearranged(d, [leftToRight](int column, int row) {
    return leftToRight ? PixelAt(kTabletColumns - 1 - column, row) : PixelAt(column, kTabletRows - 1 - row);
  });
}

// Moved by (dx, dy) cells; what leaves one side comes back on the other.
Drawing Shifted(const Drawing& d, int dx, int dy) {
  return Rearranged(d, [dx, dy](int column, int row) {
    return PixelAt((column - dx + kTabletColumns) % kTabletColumns, (row - dy + kTabletRows) % kTabletRows);
  });
}

// The pixels of `start`'s colour joined to it left, right, up and down take
// `colour`. `colour` differs from start's.
Drawing Filled(Drawing d, int start, int colour) {
  const std::uint8_t region = d[start];
  std::vector<int> waiting{start};
  d[start] = static_cast<std::uint8_t>(colour);
  while (!waiting.empty()) {
    const int pixel = waiting.back();
    waiting.pop_back();
    const int column = pixel % kTabletColumns, row = pixel / kTabletColumns;
    const auto reach = [&](bool inside, int next) {
      if (inside && d[next] == region) {
        d[next] = static_cast<std::uint8_t>(colour);
        waiting.push_back(next);
      }
    };
    reach(column > 0, pixel - 1);
    reach(column < kTabletColumns - 1, pixel + 1);
    reach(row > 0, pixel - kTabletColumns);
    reach(row < kTabletRows - 1, pixel + kTabletColumns);
  }
  return d;
}

// The crosshair comes off the tablet, the drawing becomes `change(drawing)`
// as one step, and the main loop draws the crosshair again.
template <typename Change>
bool ChangeDrawing(Editor& editor, Change change) {
  ToggleCursor(editor);
  {
    const DrawingChange step(editor);
    ShowDrawing(editor, change(ReadDrawing(editor.pc.screen())));
  }
  editor.state.imageSaved = 0;
  return false;
}

// Undo and redo with nothing to take beep once and leave the crosshair.
bool WalkHistory(Editor& editor, bool (*walk)(Editor&), std::size_t available) {
  if (available == 0) {
    editor.pc.Beep();
    return true;
  }
  ToggleCursor(editor);
  walk(editor);
  return false;
}

}  // namespace

std::optional<bool> RunDrawingCommand(Editor& editor, KeyCode pressed) {
  const EditorState& state = editor.state;
  switch (pressed) {
    case key::kCtrlZ:
      return WalkHistory(editor, UndoDrawingStep, editor.history.UndoCount());
    case key::kCtrlY:
      return WalkHistory(editor, RedoDrawingStep, editor.history.RedoCount());
    case 'G':
    case 'g': {
      const int start = CursorPixel(state);
      // A region already in the current colour stays as it is: no step, and
      // nothing becomes unsaved.
      if (ReadDrawing(editor.pc.screen())[start] == state.currentColour) return true;
      return ChangeDrawing(editor, [&](const Drawing& d) { return Filled(d, start, state.currentColour); });
    }
    case 'H':
    case 'h':
      return ChangeDrawing(editor, [](const Drawing& d) { return Mirrored(d, true); });
    case 'V':
    case 'v':
      return ChangeDrawing(editor, [](const Drawing& d) { return Mirrored(d, false); });
    case key::kCtrlLeft:
      return ChangeDrawing(editor, [](const Drawing& d) { return Shifted(d, -1, 0); });
    case key::kCtrlRight:
      return ChangeDrawing(editor, [](const Drawing& d) { return Shifted(d, 1, 0); });
    case key::kCtrlUp:
      return ChangeDrawing(editor, [](const Drawing& d) { return Shifted(d, 0, -1); });
    case key::kCtrlDown:
      return ChangeDrawing(editor, [](const Drawing& d) { return Shifted(d, 0, 1); });
    default:
      return std::nullopt;
  }
}

}  // namespace pm
