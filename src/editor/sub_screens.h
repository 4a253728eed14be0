// The screens the main edit loop hands over to and that live in other
// subsystems (files/dialogs/, mouse/). The program wires them in; the editor
// core depends on none of them, and the mouse mode reaches the utilities and
// the Save/Exit menu through the same interface, so both ways in lead to the
// same screens. Each runs to completion and returns; the main loop has taken
// the crosshair off before the call and redraws its menu and the crosshair
// after it.
#pragma once

namespace pm {

struct Editor;

class SubScreens {
 public:
  virtual ~SubScreens() = default;
  // F4, only when a mouse is present.
  virtual void MouseDrawingMode(Editor& editor) = 0;
  // F5.
  virtual void UtilitiesMenu(Editor& editor) = 0;
  // F10; sets state.quitRequested when the user leaves the program.
  virtual void SaveExitMenu(Editor& editor) = 0;
  // F9: the Export screen. Nothing by default, for stand-in screens.
  virtual void ExportScreen(Editor& editor) { (void)editor; }
  // F6: the sheet's frames played until Esc, on the second display page; the
  // editing screen is left as it was and needs no redraw.
  virtual void AnimationPreview(Editor& editor) = 0;
};

}  // namespace pm
