#include "files/dialogs/load_image.h"

#include <optional>

#include "editor/drawing_steps.h"
#include "editor/panels.h"
#include "editor/settled_drawing.h"
#include "editor/sheet_frames.h"
#include "editor/tablet.h"
#include "editor/work_area.h"
#include "files/dialogs/file_failure.h"
#include "files/dialogs/file_list.h"
#include "files/formats/memory_image_file.h"
#include "files/formats/sprite_sheet.h"

namespace pm {

namespace {

constexpr PanelText kPositionPanel{"      HELP       ",
                                   {"\x18 Cursor Up      ", "\x19 Cursor Down    ", "\x1B Cursor Left    ",
                                    "\x1A Cursor Right   ", kBlankPanelLine, "Use arrow keys to", "position Your   ",
                                    "Image within the", "Image Window.   ", kBlankPanelLine, "<ESC> to Return "}};

void DrawImageAt(Editor& editor, int x, int y) {
  Screen& screen = editor.pc.screen();
  screen.FillBox(kImageLeft, kImageTop, kImageRight, kImageBottom, editor.state.backgroundColour);
  screen.PutImage(x, y, editor.state.imageBuffer, PutAction::Xor);
}

// Moves a smaller image a pixel at a time inside the image window until
// Escape; a step that would take any of it outside beeps.
void PositionImage(Editor& editor) {
  Machine& pc = editor.pc;
  EditorState& state = editor.state;
  ShowPanel(pc.screen(), kPositionPanel, kMenuTextColour);
  // An image moved into place is no crop of the drawing: no rectangle is
  // chosen until the next save.
  state.cropTop = kNoCropStart;
  state.cropBottom = kNoCropEnd;
  state.cropLeft = kNoCropStart;
  state.cropRight = kNoCropEnd;
  int x = kImageLeft;
  int y = kImageTop;
  const int width = ImageWidth(state.imageBuffer);
  const int height = ImageHeight(state.imageBuffer);

  for (;;) {
    const KeyCode key = GetKeyCode(pc);
    int dx = 0;
    int dy = 0;
    bool allowed = false;
    switch (key) {
      case key::kRight:
      case key::kDigit6:
        dx = 1;
        allowed = x + width - 1 < kImageRight;  // its right column stays inside
        break;
      case key::kLeft:
      case key::kDigit4:
        dx = -1;
        allowed = x > kImageLeft;
        break;
      case key::kDown:
      case key::kDigit2:
        dy = 1;
        allowed = y + height - 1 < kImageBottom;
        break;
      case key::kUp:
      case key::kDigit8:
        dy = -1;
        allowed = y > kImageTop;
        break;
      case key::kEscape:
        RebuildTablet(editor);
        return;
      default:
        break;
    }
    if (!allowed) {
      pc.Beep();
      continue;
    }
    x += dx;
    y += dy;
    DrawImageAt(editor, x, y);
  }
}

}  // namespace

void RebuildTablet(Editor& editor) {
  Screen& screen = editor.pc.screen();
  ShowMessage(screen, "Reloading Main Drawing Tablet.");
  PaintTabletFromImageWindow(editor);
  BlankMessageLine(screen);
}

// A marked sheet replaces the whole sheet, its first frame shown; it cannot
// be undone, so the history starts again from it.
void ReadSheetFile(Editor& editor, const SpriteSheet& frames) {
  Screen& screen = editor.pc.screen();
  ReplaceSheet(editor, SheetOfFrames(frames, editor.state.backgroundColour), 0);
  editor.history.Forget();
  BlankMessageLine(screen);
  ShowMessage(screen, "Load Complete");
  editor.pc.Pause(1);
  BlankMessageLine(screen);
  SettleDrawing(editor);
}

void ReadImageFile(Editor& editor, const std::string& name) {
  Screen& screen = editor.pc.screen();
  EditorState& state = editor.state;
  state.imageBuffer = NewImageBuffer();
  screen.Locate(kMessageRow, 1);
  screen.PrintText("Loading file ", false);
  screen.PrintText(name, true);

  // Only a file with the sheet's mark is read as a sheet; every other one,
  // or one that fails here, goes on as a single image (whose own checks
  // then say what is wrong with it).
  if (const Result<std::optional<SpriteSheet>> sheet =
          LoadSheetImage(editor.pc.currentDirectory(), name, kLoadSheetLimits);
      sheet && *sheet) {
    ReadSheetFile(editor, **sheet);
    return;
  }

  // Only an image the save could have written is drawn: one that fits the
  // image window and whose rows all lie in the file's data.
  int dataBytes = 0;
  FileResult failure = LoadMemoryImage(editor.pc.currentDirectory(), name, state.imageBuffer, dataBytes);
  if (!failure) failure = CheckImageFits(state.imageBuffer, dataBytes);
  if (failure) {
    // Nothing of a refused file stays behind in the buffer.
    state.imageBuffer = NewImageBuffer();
    ReportFileFailure(editor, *failure);
    return;
  }

  // Over a background of colour 0 the XOR shows the stored colours as they
  // are; over another it mixes them with the background.
  DrawImageAt(editor, kImageLeft, kImageTop);
  BlankMessageLine(screen);
  ShowMessage(screen, "Load Complete");
  editor.pc.Pause(1);
  BlankMessageLine(screen);

  if (ImageWidth(state.imageBuffer) == kDrawingWidth && ImageHeight(state.imageBuffer) == kDrawingHeight) {
    RebuildTablet(editor);
  } else {
    PositionImage(editor);
  }
  SettleDrawing(editor);
}

void LoadImage(Editor& editor) {
  Machine& pc = editor.pc;
  Screen& screen = pc.screen();
  // The clear after "Y", the image and its moving into place are one step.
  const DrawingChange step(editor);
  if (editor.state.imageSaved != 0) {
    if (const std::optional<std::string> name = ChooseImageFile(editor)) ReadImageFile(editor, *name);
    return;
  }

  ShowMessage(screen, "Your Current Image has NOT been saved, Continue with Load (Y/N)");
  const char answer = WaitForYesNo(pc);
  BlankMessageLine(screen);
  if (answer == 'N') {
    BlankMessageLine(screen);
    ShowMessage(screen, "Load file Terminated");
    pc.Pause(1);
    BlankMessageLine(screen);
    BlankMessageLine(screen);
    return;
  }
  // The drawing goes at once, even if the list is then left with Escape.
  ClearDrawing(editor);
  if (const std::optional<std::string> name = ChooseImageFile(editor)) ReadImageFile(editor, *name);
  BlankMessageLine(screen);
}

}  // namespace pm
