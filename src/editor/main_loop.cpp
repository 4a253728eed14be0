#include "editor/main_loop.h"

#include <optional>
#include <string>
#include <string_view>

#include "editor/colour_chooser.h"
#include "editor/drawing_commands.h"
#include "editor/frame_commands.h"
#include "editor/frame_line.h"
#include "editor/main_menu.h"
#include "editor/onion_skin.h"
#include "editor/panels.h"
#include "editor/settled_drawing.h"
#include "editor/sheet_frames.h"
#include "editor/sprites.h"
#include "editor/symmetry.h"
#include "editor/tablet.h"
#include "editor/tablet_overlays.h"
#include "editor/title_area.h"
#include "editor/tool_commands.h"
#include "editor/work_area.h"

namespace pm {

namespace {

constexpr int kViewportRight = 599, kViewportBottom = 340;

constexpr std::string_view kRefusalFirstLine = "********  Program Terminated  **********";
constexpr std::string_view kRefusalSecondLine = "********   NOT EGA DISPLAY    **********";
constexpr int kRefusalRow = 10, kRefusalColumn = 10;

// What the display BIOS leaves in BL when it has no EGA support, and the
// highest memory code an EGA answers with.
constexpr int kHighestMemoryCode = 3;
constexpr int kMonochromeState = 1;
constexpr int kColourEga = 1;

// Interrupt 0x33 function 0: AX comes back non-zero when a driver and a
// mouse answered.
int DetectMouse(Machine& pc) {
  std::int16_t ax = mouse_function::kReset, bx = 0, cx = 0, dx = 0;
  pc.MouseCall(ax, bx, cx, dx);
  return ax != 0 ? 1 : 0;
}

// The two lines go to the display mode the program was started in, and to
// the console so that someone who started it from a terminal sees them once
// the window is gone.
void RefuseDisplay(Machine& pc) {
  Screen& screen = pc.screen();
  PrintAt(screen, kRefusalRow, kRefusalColumn, kRefusalFirstLine);
  PrintAt(screen, kRefusalRow + 1, kRefusalColumn, kRefusalSecondLine);
  pc.WriteConsole(std::string(kRefusalFirstLine) + "\n" + std::string(kRefusalSecondLine) + "\n");
}

// The frames of the command line become the sheet, the first shown in the
// image window and on the tablet as a load shows it. imageSaved stays 1:
// nothing has been changed since the file was written.
void OpenStartSheet(Editor& editor) {
  ReplaceSheet(editor, *editor.startSheet, 0);
  ShowFrameLine(editor);
}

void DrawStartScreen(Editor& editor) {
  Screen& screen = editor.pc.screen();
  screen.SetScreen(kGraphicsScreenMode, 0, 0);
  screen.SetViewport(0, 0, kViewportRight, kViewportBottom);
  DrawWorkArea(editor);
  DrawColourSwatches(editor);
  BuildLogoSprites(editor.sprites);
  DrawTitleArea(editor);
  BuildCursorSprite(editor.sprites);
  BuildMarkerSprites(editor.sprites);
  BuildToolSprites(editor.sprites);
  DrawPanelFrame(editor);
  if (editor.startSheet) {
    OpenStartSheet(editor);
    // Over a painted cell the crosshair must be XORed, so that moving it
    // off gives the cell back.
    ToggleCursor(editor);
  } else {
    // The very first draw replaces the (black) cell; every later one is XOR.
    screen.PutImage(editor.state.cursorX, editor.state.cursorY, editor.sprites.cursorSpread, PutAction::Pset);
  }
  ShowMainMenu(editor);
}

void MoveCursor(Editor& editor, KeyCode pressed) {
  EditorState& state = editor.state;
  ToggleCursor(editor);
  // Leaving the tablet on one side enters it on the other, in the same row
  // or column.
  switch (pressed) {
    case key::kRight:
    case key::kDigit6:
      state.cursorX = state.cursorX >= kLastCellX ? 1 : state.cursorX + kTabletCellPitch;
      break;
    case key::kLeft:
    case key::kDigit4:
      state.cursorX = state.cursorX <= 1 ? kLastCellX : state.cursorX - kTabletCellPitch;
      break;
    case key::kDown:
    case key::kDigit2:
      state.cursorY = state.cursorY >= kLastCellY ? 1 : state.cursorY + kTabletCellPitch;
      break;
    default:
      state.cursorY = state.cursorY <= 1 ? kLastCellY : state.cursorY - kTabletCellPitch;
      break;
  }
}

bool IsCursorMove(KeyCode pressed) {
  switch (pressed) {
    case key::kRight:
    case key::kDigit6:
    case key::kLeft:
    case key::kDigit4:
    case key::kDown:
    case key::kDigit2:
    case key::kUp:
    case key::kDigit8:
      return true;
    default:
      return false;
  }
}

// The commands on keys the rest of the loop leaves unused, each group in its
// own file; the first that knows the key runs it.
using CommandGroup = std::optional<bool> (*)(Editor&, KeyCode);
constexpr CommandGroup kCommandGroups[] = {RunDrawingCommand, RunToolCommand, RunFrameCommand, RunOnionSkinCommand};

// Every key but the crosshair's moves, with the mark and the axis's sign off
// the tablet. Returns true when the crosshair is still on the screen as it
// was (nothing was erased), so it must not be drawn again.
bool HandleOtherKey(Editor& editor, SubScreens& subScreens, KeyCode pressed) {
  EditorState& state = editor.state;
  switch (pressed) {
    case key::kSpace:
      // The fill paints over the crosshair, which is then drawn again on top.
      PaintCell(editor, state.cursorX, state.cursorY);
      return false;
    case key::kF1:
      ToggleCursor(editor);
      ShowMainHelpUntilEscape(editor);
      return false;
    case key::kF2:
      ToggleCursor(editor);
      ChooseColour(editor);
      ShowMainMenu(editor);
      return false;
    case key::kF3:
      ToggleCursor(editor);
      ChooseColour(editor);
      ApplyBackgroundColour(editor);
      ShowMainMenu(editor);
      return false;
    case key::kF4:
      // Without a mouse F4 does nothing at all, not even a beep.
      if (state.mousePresent == 0) {
        return true;
      }
      ToggleCursor(editor);
      subScreens.MouseDrawingMode(editor);
      ShowMainMenu(editor);
      return false;
    case key::kF5:
      ToggleCursor(editor);
      subScreens.UtilitiesMenu(editor);
      ShowMainMenu(editor);
      return false;
    case key::kF6:
      // The preview draws on the other page only: the crosshair stays.
      subScreens.AnimationPreview(editor);
      return true;
    case key::kF9:
      ToggleCursor(editor);
      subScreens.ExportScreen(editor);
      ShowMainMenu(editor);
      return false;
    case key::kF10:
      ToggleCursor(editor);
      subScreens.SaveExitMenu(editor);
      ShowMainMenu(editor);
      return false;
    default:
      for (const CommandGroup run : kCommandGroups) {
        if (const std::optional<bool> kept = run(editor, pressed)) return *kept;
      }
      editor.pc.Beep();
      return true;
  }
}

// One key of the main loop; returns whether the crosshair was left as it was.
bool HandleKey(Editor& editor, SubScreens& subScreens, KeyCode pressed) {
  if (IsCursorMove(pressed)) {
    MoveCursor(editor, pressed);
    return false;
  }
  ToggleTabletOverlays(editor);
  TakeOffOnionSkin(editor);
  const bool kept = HandleOtherKey(editor, subScreens, pressed);
  PutOnOnionSkin(editor);
  ToggleTabletOverlays(editor);
  ShowFrameLine(editor);
  return kept;
}

}  // namespace

int QueryEgaDisplay(Machine& pc) {
  const EgaInformation info = pc.QueryEgaInformation();
  if (info.bl > kHighestMemoryCode || info.bh > kMonochromeState) {
    return 0;
  }
  return info.bh + 1;
}

void ToggleCursor(Editor& editor) {
  editor.pc.screen().PutImage(editor.state.cursorX, editor.state.cursorY, editor.sprites.cursorSpread, PutAction::Xor);
}

bool StartEditor(Editor& editor) {
  EditorState& state = editor.state;
  Screen& screen = editor.pc.screen();
  state.imageBuffer = NewImageBuffer();
  screen.ClearScreen();
  state.imageSaved = 1;
  ComposePanelFrameLines(editor);
  if (QueryEgaDisplay(editor.pc) != kColourEga) {
    RefuseDisplay(editor.pc);
    return false;
  }
  state.mousePresent = DetectMouse(editor.pc);
  state.quitRequested = 0;
  state.cursorX = 1;
  state.cursorY = 1;
  state.currentColour = 0;
  state.backgroundColour = 0;
  state.cropTop = kNoCropStart;
  state.cropBottom = kNoCropEnd;
  state.cropLeft = kNoCropStart;
  state.cropRight = kNoCropEnd;
  DrawStartScreen(editor);
  // The start, with or without a picture, is what a close may lose nothing of.
  SettleDrawing(editor);
  return true;
}

void RunMainLoop(Editor& editor, SubScreens& subScreens, const MainLoopObserver& onMainLoopPass) {
  EditorState& state = editor.state;
  while (state.quitRequested == 0) {
    if (onMainLoopPass) onMainLoopPass(editor);
    const KeyCode pressed = GetKeyCode(editor.pc);
    const bool kept = HandleKey(editor, subScreens, pressed);
    if (!kept) {
      ToggleCursor(editor);
    }
  }
  editor.pc.screen().SetScreen(kTextScreenMode);
}

}  // namespace pm
