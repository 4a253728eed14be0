/*
 * Runs a key loop over a fixed text panel and hands each function key to the code that does the
 * work. The loop keeps no state of its own: the exit question reads imageSaved and answers through
 * quitRequested, which the caller looks at once the loop has returned. Help, save and load come
 * back to the loop, while Escape and F4 end it.
 */
#include "files/dialogs/save_exit_menu.h"

#include "editor/panels.h"
#include "files/dialogs/load_image.h"
#include "files/dialogs/save_image.h"

namespace pm {

namespace {

// The keys named here are the cases of the switch in SaveExitMenu, so the two change together.
constexpr PanelText kSaveExitPanel{
    "      HELP       ",
    {"<F1> Help        ", "<F2> Save Image  ", "<F3> Load Image  ", "<F4> Exit / Quit", kBlankPanelLine,
     kBlankPanelLine, kBlankPanelLine, kBlankPanelLine, kBlankPanelLine, kBlankPanelLine, "<ESC> Return     "}};

constexpr PanelText kSaveExitHelpPanel{
    "      HELP       ",
    {"Select from one  ", "of the Available ", "Fkey functions.  ", "F1- This help    ", "F2- Save Image to",
     "    QB Bsave file", "    or Basic Prog", "F3- Load Image   ", "    from QB Bsave", "F4- Exit Program ",
     "<ESC> to Return  "}};

void ShowSaveExitHelp(Editor& editor) {
  ShowHelpUntilEscape(editor.pc, kSaveExitHelpPanel, kPanelLineColour, [&editor] { ShowSaveExitPanel(editor); });
}

// Leaving asks first only while the drawing holds unsaved changes. "N" still
// closes the menu, back to editing.
void Exit(Editor& editor) {
  Screen& screen = editor.pc.screen();
  if (editor.state.imageSaved == 0) {
    ShowMessage(screen, "Your Image has NOT been saved, Continue with Exit (Y/N)");
    // Any answer but 'Y' leaves quitRequested as it was.
    if (WaitForYesNo(editor.pc) == 'Y') editor.state.quitRequested = 1;
  } else {
    editor.state.quitRequested = 1;
  }
  BlankMessageLine(screen);
}

}  // namespace

void ShowSaveExitPanel(Editor& editor) { ShowPanel(editor.pc.screen(), kSaveExitPanel, kMenuTextColour); }

void SaveExitMenu(Editor& editor) {
  ShowSaveExitPanel(editor);
  for (;;) {
    switch (GetKeyCode(editor.pc)) {
      case key::kF1:
        ShowSaveExitHelp(editor);
        break;
      case key::kF2:
        SaveImage(editor);
        break;
      case key::kF3:
        LoadImage(editor);
        // The load can leave the file list or the positioning help in the panel. F2 needs no such
        // call, because SaveImage draws this panel as its last step.
        ShowSaveExitPanel(editor);
        break;
      case key::kF4:
        Exit(editor);
        return;
      case key::kEscape:
        return;
      default:
        editor.pc.Beep();
        break;
    }
  }
}

}  // namespace pm
