#include "editor/main_menu.h"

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
  constexpr PanelText kMainHelp{kHelpTitle,
                                {"Use your arrow   ", "keys to move the ", "crosshair cursor ", "around your      ",
                                 "drawing palette, ", "press the space  ", "bar the set pixel", "to current color.",
                                 kBlankPanelLine, kBlankPanelLine, "<ESC> to Return  "}};
  ShowHelpUntilEscape(editor.pc, kMainHelp, kPanelLineColour, [&editor] { ShowMainMenu(editor); });
}

}  // namespace pm
