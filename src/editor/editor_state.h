// The editor's shared state and its key codes: EditorState, KeyCode,
// GetKeyCode, and the Editor context that every screen is handed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/drawing_history.h"
#include "editor/tool_state.h"
#include "files/formats/drawing.h"
#include "files/formats/image_array.h"
#include "files/formats/sheet.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace pm {

// The crop fields' values for "no rectangle chosen yet": a start beyond any
// screen position and an end before it.
constexpr int kNoCropStart = 999, kNoCropEnd = 0;

// The one state record of a running editor, owned by its Editor and passed by
// reference. All numeric fields hold whole numbers.
struct EditorState {
  int currentColour = 0;
  int backgroundColour = 0;
  // kNoCropStart, kNoCropEnd, kNoCropStart, kNoCropEnd: no crop rectangle
  // has been chosen yet.
  int cropTop = kNoCropStart;
  int cropBottom = kNoCropEnd;
  int cropLeft = kNoCropStart;
  int cropRight = kNoCropEnd;
  int quitRequested = 0;
  // 1 while the drawing holds nothing unsaved; every cell set clears it.
  int imageSaved = 1;
  ImageArray imageBuffer = NewImageBuffer();
  int mousePresent = 0;
  // Top-left interior pixel of the cell under the crosshair: 1, 11, ..., 391
  // and 1, 11, ..., 291.
  int cursorX = 1;
  int cursorY = 1;
};

// The key string's first byte plus 256 x its second byte: an ordinary key
// gives its character code, an extended key its scan code x 256.
using KeyCode = std::uint16_t;

namespace key {
// An ordinary key gives its character code.
constexpr KeyCode kEnter = character::kEnter, kEscape = character::kEscape, kSpace = character::kSpace;
constexpr KeyCode kDigit2 = 0x0032, kDigit4 = 0x0034, kDigit6 = 0x0036, kDigit8 = 0x0038;
constexpr KeyCode kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00, kF6 = 0x4000, kF10 = 0x4400,
                  kF12 = 0x8600;
// F9, not the letter C (0x0043): key codes are compared whole.
constexpr KeyCode kF9 = 0x4300;
constexpr KeyCode kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
}  // namespace key

KeyCode KeyCodeOf(const std::string& keyString);
// The same for the keystroke whose key string that is (see KeyString).
KeyCode KeyCodeOf(KeyStroke key);
// Polls until a key arrives (every poll is an input read, so the host paces
// the loop) and returns its code.
KeyCode GetKeyCode(Machine& pc);

// A sprite: an ImageArray built at start-up.
struct Sprites {
  ImageArray cursorSprite;
  // The same, spread for the screen's quicker put: the crosshair is put
  // twice for every key.
  SpreadImage cursorSpread;
  // The mark's cross and the mirror axis's sign on the tablet's top border,
  // both XORed like the crosshair.
  ImageArray markSprite;
  ImageArray axisSprite;
  ImageArray arrowRightSprite;
  ImageArray arrowLeftSprite;
  std::array<ImageArray, 12> logoSprites;
  std::array<ImageArray, 2> versionDigitSprites;
};

// What the editor lays over its screen for the frames of the sheet.
struct FrameOverlays {
  // O: the onion skin is on, and the marks it has XORed on the tablet now,
  // each a cell (Drawing::IndexOf) and the value it was XORed with.
  bool onionSkin = false;
  struct OnionMark {
    int cell;
    int xorValue;
  };
  std::vector<OnionMark> onionMarks;
  // The "Frame k of n" line is on the screen.
  bool frameLineShown = false;
};

// The three frame lines of the help panel, composed once at start-up.
struct PanelFrameLines {
  std::string panelTopBorder;
  std::string panelDivider;
  std::string panelBottomBorder;
};

// Everything one running editor owns. The screen, keyboard and mouse are the
// machine's, which the editor is given.
struct Editor {
  explicit Editor(Machine& machine) : pc(machine) {}
  Machine& pc;
  EditorState state;
  // The steps of the drawing that undo and redo walk; every screen that
  // changes the drawing records into it.
  DrawingHistory history;
  // The frames of the sprite. Frame currentFrame is the drawing on the
  // screen (the image window and the tablet), and its place in the sheet is
  // only brought up to date by StoreCurrentFrame (editor/sheet_frames.h);
  // the others live here alone.
  Sheet sheet;
  int currentFrame = 0;
  FrameOverlays frameOverlays;
  // The mark, the mirror drawing and the clipboard of the editing tools.
  DrawingTools tools;
  Sprites sprites;
  PanelFrameLines frame;
  // The load list's names, slots 1..50 (slot 0 unused). It lives for the
  // whole run and is never cleared. Slots hold whole names; the list shows
  // them cut or padded to 12 characters.
  std::array<std::string, 51> fileNameTable;
  // The frames given on the command line (a picture at most 40 x 30 in the
  // top-left corner of each): start-up shows the first in the image window
  // and on the tablet, as a load placed at once would, and they become the
  // sheet. Nothing for a start with a blank drawing.
  std::optional<Sheet> startSheet;
  // The drawing as it was last saved, loaded or cleared (SettleDrawing), and
  // how many times it has been settled, so a watcher sees a settle that
  // changed no field.
  Drawing settled;
  // With two frames or more, every frame as it was settled, so that going
  // from frame to frame is no change; empty for a single drawing.
  std::vector<Drawing> settledFrames;
  std::uint64_t settledCount = 0;
};

}  // namespace pm
