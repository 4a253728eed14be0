#include "editor/main_menu.h"

#include <iterator>
#include <string>

#include "editor/panels.h"

namespace pm {

namespace {

constexpr std::string_view kHelpTitle = "      HELP       ";

}  // namespace

void ShowMainMenu(Editor& editor) {
  const std::string up = ArrowLine(kArrowUp, " Cursor Up      ");
  const std::string down = ArrowLine(kArrowDown, " Cursor Down    ");
  const std::string left = ArrowLine(kArrowLeft, " Cursor Left    ");
  const std::string right = ArrowLine(kArrowRight, " Cursor Right   ");
  // Without a mouse the F4 line is left out and the two lines below it move up.
  const bool mouse = editor.state.mousePresent != 0;
  const PanelText menu{
      kHelpTitle,
      {up, down, left, right, "Space Bar Pix On ", "<F1> Help        ", "<F2> Change Color", "<F3> Change BkGrd",
       mouse ? "<F4> Toggle Mouse" : "<F5> Utilities   ", mouse ? "<F5> Utilities   " : "<F10> Save / Exit",
       mouse ? "<F10> Save / Exit" : kBlankPanelLine}};
  ShowPanel(editor.pc.screen(), menu, kMenuTextColour);
}

void ShowMainHelpUntilEscape(Editor& editor) {
  // The first page's texts are the original help's; the pages of the editing
  // keys and the line that leads to them use the rows that help leaves blank,
  // and F1, which it ignored. F1 steps through the pages and round again.
  constexpr PanelText kFirstPage{kHelpTitle,
                                 {"Use your arrow   ", "keys to move the ", "crosshair cursor ", "around your      ",
                                  "drawing palette, ", "press the space  ", "bar the set pixel", "to current color.",
                                  kBlankPanelLine, "<F1> More Keys   ", "<ESC> to Return  "}};
  constexpr PanelText kEditingPage{kHelpTitle,
                                   {"Ctrl+Z Undo      ", "Ctrl+Y Redo      ", "G Fill same-color", "  area at cursor ",
                                    "H Flip left-right", "V Flip up-down   ", "Ctrl+Arrows Shift", "  drawing 1 cell ",
                                    "<F6> Play frames ", "<F1> More Keys   ", "<ESC> to Return  "}};
  constexpr PanelText kShapesPage{kHelpTitle,
                                  {"M Set/clear mark ", "L Line to mark   ", "R Box outline    ", "B Filled box     ",
                                   "E Ellipse in box ", "  (box: mark to  ", "  the crosshair) ", "S Mirror left-rgt",
                                   "Esc Clear mark   ", "<F1> More Keys   ", "<ESC> to Return  "}};
  constexpr PanelText kClipboardPage{
      kHelpTitle,
      {"K Pick cell color", "C Copy box       ", "X Cut box        ", "P Paste at cursor", "T Paste, bkground",
       "  left showing   ", "(clipboard stays ", "  across loads)  ", "F9 Export picture", "<F1> More Keys   ",
       "<ESC> to Return  "}};
  constexpr PanelText kFramesPage{kHelpTitle,
                                  {"PgDn Next frame  ", "PgUp Prev. frame ", "Home First frame ", "End Last frame   ",
                                   "Ins Copy frame   ", "Del Remove frame ", "< > Move frame   ", "O Onion skin     ",
                                   kBlankPanelLine, "<F1> First Page  ", "<ESC> to Return  "}};
  const PanelText* const pages[] = {&kFirstPage, &kEditingPage, &kShapesPage, &kClipboardPage, &kFramesPage};
  std::size_t page = 0;
  ShowPanel(editor.pc.screen(), *pages[page], kPanelLineColour);
  // Every key but F1 and Escape is dropped without a sound.
  for (KeyCode pressed = GetKeyCode(editor.pc); pressed != key::kEscape; pressed = GetKeyCode(editor.pc)) {
    if (pressed != key::kF1) continue;
    page = (page + 1) % std::size(pages);
    ShowPanel(editor.pc.screen(), *pages[page], kPanelLineColour);
  }
  ShowMainMenu(editor);
}

}  // namespace pm
