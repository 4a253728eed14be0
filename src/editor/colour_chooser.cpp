#include "editor/colour_chooser.h"

#include <string>

#include "editor/panels.h"
#include "editor/work_area.h"

namespace pm {

namespace {

constexpr int kSwatchPitch = 10;
constexpr int kSwatchesPerColumn = 8;
constexpr int kSwatchRightColumnLeft = kSwatchLeft + kSwatchPitch;

// The marker stands left of the left column pointing right, or right of the
// right column pointing left, level with its swatch.
constexpr int kMarkerLeftX = 420;
constexpr int kMarkerRightX = 461;
constexpr int kMarkerTopY = 147;
constexpr int kMarkerBottomY = kMarkerTopY + kSwatchPitch * (kSwatchesPerColumn - 1);

struct Marker {
  int x;
  int y;
};

void ToggleMarker(Editor& editor, const Marker& marker) {
  const ImageArray& sprite =
      marker.x == kMarkerLeftX ? editor.sprites.arrowRightSprite : editor.sprites.arrowLeftSprite;
  editor.pc.screen().PutImage(marker.x, marker.y, sprite, PutAction::Xor);
}

void ShowChooserPanel(Screen& screen) {
  const std::string up = ArrowLine(kArrowUp, " Cursor Up      ");
  const std::string down = ArrowLine(kArrowDown, " Cursor Down    ");
  const std::string left = ArrowLine(kArrowLeft, " Cursor Left    ");
  const std::string right = ArrowLine(kArrowRight, " Cursor Right   ");
  const PanelText panel{
      "      HELP       ",
      {up, down, left, right, "", "Use arrow keys to", "   change Color  ", "", "", "", "<ESC> to Return  "}};
  ShowPanel(screen, panel, kMenuTextColour);
}

// Applies one key to the marker and the colour. Returns false for a key the
// chooser does not use, which leaves everything as it was.
bool StepMarker(Editor& editor, Marker& marker, KeyCode pressed) {
  int& colour = editor.state.currentColour;
  const bool inLeftColumn = marker.x == kMarkerLeftX;
  switch (pressed) {
    case key::kEscape:
      // The marker stays drawn, so the redraw after this pass erases it.
      return true;
    case key::kRight:
    case key::kDigit6:
      ToggleMarker(editor, marker);
      if (inLeftColumn) {
        marker.x = kMarkerRightX;
        colour += kSwatchesPerColumn;
      }
      return true;
    case key::kLeft:
    case key::kDigit4:
      ToggleMarker(editor, marker);
      if (!inLeftColumn) {
        marker.x = kMarkerLeftX;
        colour -= kSwatchesPerColumn;
      }
      return true;
    case key::kDown:
    case key::kDigit2:
      ToggleMarker(editor, marker);
      if (marker.y < kMarkerBottomY) {
        marker.y += kSwatchPitch;
        ++colour;
      } else {
        // Off the bottom of one column onto the top of the other: 7 to 8, 15 to 0.
        marker = {inLeftColumn ? kMarkerRightX : kMarkerLeftX, kMarkerTopY};
        colour = inLeftColumn ? kSwatchesPerColumn : 0;
      }
      return true;
    case key::kUp:
    case key::kDigit8:
      ToggleMarker(editor, marker);
      if (marker.y > kMarkerTopY) {
        marker.y -= kSwatchPitch;
        --colour;
      } else {
        marker = {inLeftColumn ? kMarkerRightX : kMarkerLeftX, kMarkerBottomY};
        colour = inLeftColumn ? kColourCount - 1 : kSwatchesPerColumn - 1;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

void DrawColourSwatches(Editor& editor) {
  Screen& screen = editor.pc.screen();
  for (int x = kSwatchLeft; x <= kSwatchRight; x += kSwatchPitch) {
    screen.DrawLine(x, kSwatchTop, x, kSwatchBottom, kGridColour);
  }
  for (int y = kSwatchTop; y <= kSwatchBottom; y += kSwatchPitch) {
    screen.DrawLine(kSwatchLeft, y, kSwatchRight, y, kGridColour);
  }
  for (int c = 0; c < kColourCount; ++c) {
    const int x0 = c < kSwatchesPerColumn ? kSwatchLeft : kSwatchRightColumnLeft;
    const int y0 = kSwatchTop + kSwatchPitch * (c % kSwatchesPerColumn);
    screen.FillBox(x0 + 1, y0 + 1, x0 + kSwatchPitch - 1, y0 + kSwatchPitch - 1, c);
  }
  // No colour of their own: the labels take the 7 that the work area left.
  PrintAt(screen, 9, 54, "Color");
  PrintAt(screen, 10, 54, "Select");
}

void ChooseColour(Editor& editor) {
  Screen& screen = editor.pc.screen();
  ShowChooserPanel(screen);
  const int colour = editor.state.currentColour;
  Marker marker{colour < kSwatchesPerColumn ? kMarkerLeftX : kMarkerRightX,
                kMarkerTopY + kSwatchPitch * (colour % kSwatchesPerColumn)};
  ToggleMarker(editor, marker);
  for (;;) {
    const KeyCode pressed = GetKeyCode(editor.pc);
    if (!StepMarker(editor, marker, pressed)) {
      continue;
    }
    ToggleMarker(editor, marker);
    screen.FillBox(kColourBoxLeft, kColourBoxTop, kColourBoxRight, kColourBoxBottom, editor.state.currentColour);
    if (pressed == key::kEscape) {
      return;
    }
  }
}

}  // namespace pm
