#include "editor/frame_line.h"

#include <string>

#include "editor/panels.h"

namespace pm {

namespace {

constexpr int kFrameLineRow = kMessageRow + 1;
// "Frame 54 of 54", the longest: a shorter line is padded to blank it.
constexpr std::size_t kFrameLineWidth = 14;

void PrintFrameLine(Screen& screen, std::string text) {
  text.resize(kFrameLineWidth, ' ');
  const int colour = screen.TextColour();
  screen.SetTextColour(kMenuTextColour);
  // No line end: one row further down would scroll the screen.
  PrintAt(screen, kFrameLineRow, 1, text, false);
  screen.SetTextColour(colour);
}

}  // namespace

void ShowFrameLine(Editor& editor) {
  const int count = editor.sheet.FrameCount();
  FrameOverlays& overlays = editor.frameOverlays;
  if (count == 1) {
    if (overlays.frameLineShown) PrintFrameLine(editor.pc.screen(), "");
    overlays.frameLineShown = false;
    return;
  }
  PrintFrameLine(editor.pc.screen(),
                 "Frame " + std::to_string(editor.currentFrame + 1) + " of " + std::to_string(count));
  overlays.frameLineShown = true;
}

}  // namespace pm
