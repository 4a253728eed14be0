#include "editor/symmetry.h"

#include <array>

#include "editor/tablet.h"
#include "editor/work_area.h"

namespace pm {

void ToggleSymmetry(Editor& editor) {
  DrawingTools& tools = editor.tools;
  tools.symmetry.on = !tools.symmetry.on;
  if (tools.symmetry.on) {
    tools.symmetry.axisSum = tools.mark.set ? 2 * tools.mark.cell.column : Symmetry::kCentreAxisSum;
  }
}

// Column c's middle is at 10c + 5, so the axis, halfway between the middles
// of c and axisSum - c, is at 5 axisSum + 5.
int AxisX(const Symmetry& symmetry) { return (kTabletCellPitch * symmetry.axisSum + kTabletCellPitch) / 2; }

std::optional<int> MirroredColumn(const Symmetry& symmetry, int column) {
  if (!symmetry.on) return std::nullopt;
  const int mirrored = symmetry.axisSum - column;
  if (mirrored < 0 || mirrored >= kTabletColumns) return std::nullopt;
  return mirrored;
}

void ApplyWrites(Drawing& drawing, std::span<const CellWrite> writes, const Symmetry& symmetry) {
  std::array<bool, kDrawingPixels> written{};
  for (const CellWrite& write : writes) {
    drawing.Set(write.cell.column, write.cell.row, write.colour);
    written[Drawing::IndexOf(write.cell.column, write.cell.row)] = true;
  }
  for (const CellWrite& write : writes) {
    const std::optional<int> mirrored = MirroredColumn(symmetry, write.cell.column);
    if (!mirrored || written[Drawing::IndexOf(*mirrored, write.cell.row)]) continue;
    drawing.Set(*mirrored, write.cell.row, write.colour);
  }
}

void PaintCell(Editor& editor, int x, int y) {
  Screen& screen = editor.pc.screen();
  const int colour = editor.state.currentColour;
  const int column = (x - 1) / kTabletCellPitch;
  const std::optional<int> mirrored = MirroredColumn(editor.tools.symmetry, column);
  if (!mirrored || *mirrored == column) {
    FillCell(screen, x, y, colour);
    MirrorCellToImage(editor, x, y);
    return;
  }
  // Joins the mouse stroke that is open; on its own, the two cells are one step.
  const CellStroke step(editor);
  const int mirroredX = 1 + kTabletCellPitch * *mirrored;
  FillCell(screen, x, y, colour);
  MirrorCellToImage(editor, x, y);
  FillCell(screen, mirroredX, y, colour);
  MirrorCellToImage(editor, mirroredX, y);
}

}  // namespace pm
