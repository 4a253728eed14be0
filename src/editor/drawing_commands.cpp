#include "editor/drawing_commands.h"

#include <array>
#include <vector>

#include "editor/drawing_steps.h"
#include "editor/main_loop.h"
#include "editor/work_area.h"

namespace pm {

namespace {

constexpr int PixelAt(int column, int row) { return Drawing::IndexOf(column, row); }

// The crosshair's cell as a pixel of the drawing.
int CursorPixel(const EditorState& state) {
  return PixelAt((state.cursorX - 1) / kTabletCellPitch, (state.cursorY - 1) / kTabletCellPitch);
}

// Every pixel of the drawing made from the pixel at `source(column, row)`.
template <typename Source>
Drawing Rearranged(const Drawing& drawing, Source source) {
  Drawing result = drawing;
  for (int row = 0; row < kDrawingHeight; ++row) {
    for (int column = 0; column < kDrawingWidth; ++column) {
      result.pixels[PixelAt(column, row)] = drawing.pixels[source(column, row)];
    }
  }
  return result;
}

Drawing Mirrored(const Drawing& d, bool leftToRight) {
  return Rearranged(d, [leftToRight](int column, int row) {
    return leftToRight ? PixelAt(kDrawingWidth - 1 - column, row) : PixelAt(column, kDrawingHeight - 1 - row);
  });
}

// Moved by (dx, dy) cells; what leaves one side comes back on the other.
Drawing Shifted(const Drawing& d, int dx, int dy) {
  return Rearranged(d, [dx, dy](int column, int row) {
    return PixelAt((column - dx + kDrawingWidth) % kDrawingWidth, (row - dy + kDrawingHeight) % kDrawingHeight);
  });
}

// The pixels of `start`'s colour joined to it left, right, up and down take
// `colour`. `colour` differs from start's.
Drawing Filled(Drawing d, int start, int colour) {
  std::array<std::uint8_t, kDrawingPixels>& pixels = d.pixels;
  const std::uint8_t region = pixels[start];
  std::vector<int> waiting{start};
  pixels[start] = static_cast<std::uint8_t>(colour);
  while (!waiting.empty()) {
    const int pixel = waiting.back();
    waiting.pop_back();
    const int column = Drawing::XOf(pixel), row = Drawing::YOf(pixel);
    const auto reach = [&](bool inside, int next) {
      if (inside && pixels[next] == region) {
        pixels[next] = static_cast<std::uint8_t>(colour);
        waiting.push_back(next);
      }
    };
    reach(column > 0, pixel - 1);
    reach(column < kDrawingWidth - 1, pixel + 1);
    reach(row > 0, pixel - kDrawingWidth);
    reach(row < kDrawingHeight - 1, pixel + kDrawingWidth);
  }
  return d;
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

bool ChangeDrawing(Editor& editor, const std::function<Drawing(const Drawing&)>& change) {
  ToggleCursor(editor);
  {
    const DrawingChange step(editor);
    ShowDrawing(editor, change(ReadDrawing(editor)));
  }
  editor.state.imageSaved = 0;
  return false;
}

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
      if (ReadDrawing(editor).pixels[start] == state.currentColour) return true;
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
