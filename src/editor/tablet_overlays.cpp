/*
 * XORs each sprite at a place worked out from the tools' current state, so the erasing call must
 * find the same state.
 */
#include "editor/tablet_overlays.h"

#include "editor/symmetry.h"
#include "editor/work_area.h"

namespace pm {

void ToggleAxisSign(Editor& editor) {
  const Symmetry& symmetry = editor.tools.symmetry;
  if (!symmetry.on) return;
  const ImageArray& sign = editor.sprites.axisSprite;
  // Half the width centres the sign: axisSum 39 gives x 200, so a 9-pixel sign starts at 196.
  editor.pc.screen().PutImage(AxisX(symmetry) - ImageWidth(sign) / 2, 0, sign, PutAction::Xor);
}

void ToggleTabletOverlays(Editor& editor) {
  const Mark& mark = editor.tools.mark;
  if (mark.set) {
    editor.pc.screen().PutImage(1 + kTabletCellPitch * mark.cell.column, 1 + kTabletCellPitch * mark.cell.row,
                                editor.sprites.markSprite, PutAction::Xor);
  }
  ToggleAxisSign(editor);
}

}  // namespace pm
