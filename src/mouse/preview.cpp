/*
 * Shows the picture alone by copying it to a second display page and switching to that page, so
 * that leaving is only a switch back.
 */
#include "mouse/preview.h"

#include <string>

#include "editor/panels.h"
#include "editor/work_area.h"

namespace pm {

namespace {

constexpr int kEditorPage = 0;
constexpr int kPreviewPage = 1;
constexpr int kPreviewX = 200, kPreviewY = 200;

}  // namespace

void PreviewImage(Editor& editor) {
  Machine& pc = editor.pc;
  Screen& screen = pc.screen();
  editor.state.imageBuffer = NewImageBuffer();
  // The capture has to come before the page switch, while the editor's page is still the active
  // one that screen operations read.
  screen.CaptureImage(kImageLeft, kImageTop, kImageRight, kImageBottom, editor.state.imageBuffer);

  screen.SetScreen(kGraphicsScreenMode, kPreviewPage, kPreviewPage);
  screen.ClearScreen();
  // XOR on a cleared page shows the image exactly.
  screen.PutImage(kPreviewX, kPreviewY, editor.state.imageBuffer, PutAction::Xor);
  BlankMessageLine(screen);
  ShowMessage(screen, "Press any key to return");
  while (pc.PollKey().empty()) {
  }
  screen.SetScreen(kGraphicsScreenMode, kEditorPage, kEditorPage);
}

}  // namespace pm
