/*
 * Keeps the text of two help panels and draws them in the same place: the mouse mode's standing
 * key list, and a longer painting help that covers it until Escape and then gives way to it again.
 */
#include "mouse/mouse_help.h"

#include "editor/panels.h"

namespace pm {

namespace {

// Every row is padded to exactly 17 characters, the width ShowPanel gives an empty row, so a
// redraw leaves nothing of the previous panel's text behind.
constexpr PanelText kMouseHelpPanel{"      HELP       ",
                                    {"Use Mouse to move", "around Screen    ", "Press left Mouse ", "Button to Turn   ",
                                     "Pixel On.        ", "<F1> Help        ", "<F2> Change Color", "<F3> Change BkGrd",
                                     "<F4> Toggle Mouse", "<F5> Utilities   ", "<F10> Save / Exit"}};

// Rows left empty are written as 17 spaces by ShowPanel.
constexpr PanelText kMousePaintingHelpPanel{"      HELP       ",
                                            {"Move your Mouse  ",
                                             "around your Draw-",
                                             "ing palette,     ",
                                             "press the left   ",
                                             "mouse button to  ",
                                             "set a pixel to   ",
                                             "the current color",
                                             {},
                                             {},
                                             {},
                                             "<ESC> to Return  "}};

}  // namespace

void ShowMouseHelp(Editor& editor) { ShowPanel(editor.pc.screen(), kMouseHelpPanel, kMenuTextColour); }

void ShowMousePaintingHelpUntilEscape(Editor& editor) {
  // The callback puts the key list back once the help closes; without it the painting help would
  // stay on screen.
  ShowHelpUntilEscape(editor.pc, kMousePaintingHelpPanel, kPanelLineColour, [&editor] { ShowMouseHelp(editor); });
}

}  // namespace pm
