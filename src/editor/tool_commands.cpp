#include "editor/tool_commands.h"

#include <vector>

#include "editor/clipboard.h"
#include "editor/drawing_commands.h"
#include "editor/shapes.h"
#include "editor/symmetry.h"
#include "editor/work_area.h"

namespace pm {

namespace {

CellPosition CursorCell(const EditorState& state) {
  return {(state.cursorX - 1) / kTabletCellPitch, (state.cursorY - 1) / kTabletCellPitch};
}

// M: a mark on the crosshair's cell, moved there from elsewhere, or taken
// away when it is there already.
void PlaceMark(Editor& editor) {
  Mark& mark = editor.tools.mark;
  const CellPosition cursor = CursorCell(editor.state);
  mark.set = !(mark.set && mark.cell == cursor);
  mark.cell = cursor;
}

// The cells, and their mirror images, become `writes` as one step.
bool Write(Editor& editor, const std::vector<CellWrite>& writes, const Symmetry& symmetry) {
  return ChangeDrawing(editor, [&](const Drawing& d) {
    Drawing changed = d;
    ApplyWrites(changed, writes, symmetry);
    return changed;
  });
}

enum class Shape { Line, Outline, Filled, Ellipse };

bool DrawShape(Editor& editor, Shape shape) {
  const Mark& mark = editor.tools.mark;
  if (!mark.set) {
    editor.pc.Beep();
    return true;
  }
  const CellPosition cursor = CursorCell(editor.state);
  const CellBox box = BoxBetween(mark.cell, cursor);
  std::vector<CellPosition> cells;
  switch (shape) {
    case Shape::Line:
      cells = LineCells(mark.cell, cursor);
      break;
    case Shape::Outline:
      cells = BoxOutlineCells(box);
      break;
    case Shape::Filled:
      cells = FilledBoxCells(box);
      break;
    case Shape::Ellipse:
      cells = EllipseCells(box);
      break;
  }
  std::vector<CellWrite> writes;
  writes.reserve(cells.size());
  for (const CellPosition& cell : cells) writes.push_back({cell, editor.state.currentColour});
  return Write(editor, writes, editor.tools.symmetry);
}

// K: the crosshair's cell's colour, as the image window holds it, becomes
// the current colour, shown in the current-colour box as the chooser shows it.
void PickColour(Editor& editor) {
  Screen& screen = editor.pc.screen();
  const CellPosition cursor = CursorCell(editor.state);
  editor.state.currentColour = screen.GetPixel(kImageLeft + cursor.column, kImageTop + cursor.row);
  screen.FillBox(kColourBoxLeft, kColourBoxTop, kColourBoxRight, kColourBoxBottom, editor.state.currentColour);
}

// C and X. A cut is never mirrored: it takes away what is in the box alone.
bool CopyOrCut(Editor& editor, bool cut) {
  const Mark& mark = editor.tools.mark;
  if (!mark.set) {
    editor.pc.Beep();
    return true;
  }
  const CellBox box = BoxBetween(mark.cell, CursorCell(editor.state));
  editor.tools.clipboard = CopyBox(ReadDrawing(editor), box);
  if (!cut) return true;
  return Write(editor, CutWrites(box, editor.state.backgroundColour), Symmetry{});
}

bool Paste(Editor& editor, bool transparent) {
  const Clipboard& clipboard = editor.tools.clipboard;
  if (clipboard.Empty()) {
    editor.pc.Beep();
    return true;
  }
  return Write(editor, PasteWrites(clipboard, CursorCell(editor.state), transparent, editor.state.backgroundColour),
               editor.tools.symmetry);
}

}  // namespace

std::optional<bool> RunToolCommand(Editor& editor, KeyCode pressed) {
  switch (pressed) {
    case 'M':
    case 'm':
      PlaceMark(editor);
      return true;
    case key::kEscape:
      // Escape beeps as it always has; it also takes the mark away.
      editor.tools.mark.set = false;
      editor.pc.Beep();
      return true;
    case 'L':
    case 'l':
      return DrawShape(editor, Shape::Line);
    case 'R':
    case 'r':
      return DrawShape(editor, Shape::Outline);
    case 'B':
    case 'b':
      return DrawShape(editor, Shape::Filled);
    case 'E':
    case 'e':
      return DrawShape(editor, Shape::Ellipse);
    case 'K':
    case 'k':
      PickColour(editor);
      return true;
    case 'C':
    case 'c':
      return CopyOrCut(editor, false);
    case 'X':
    case 'x':
      return CopyOrCut(editor, true);
    case 'P':
    case 'p':
      return Paste(editor, false);
    case 'T':
    case 't':
      return Paste(editor, true);
    case 'S':
    case 's':
      ToggleSymmetry(editor);
      return true;
    default:
      return std::nullopt;
  }
}

}  // namespace pm
