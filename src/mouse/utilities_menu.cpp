#include "mouse/utilities_menu.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/drawing_steps.h"
#include "editor/panels.h"
#include "editor/settled_drawing.h"
#include "editor/tablet.h"
#include "editor/work_area.h"
#include "files/formats/line_input.h"
#include "mouse/preview.h"

namespace pm {

namespace {

constexpr PanelText kUtilitiesPanel{
    "      HELP       ",
    {"<F1> Help        ", "<F2> Clear (All) ", "<F3> Disply Image", {}, {}, {}, {}, {}, {}, {}, "<ESC> to Return  "}};

constexpr PanelText kUtilitiesHelpPanel{"      HELP       ",
                                        {"Select from one  ",
                                         "of the Available ",
                                         "Fkey functions.  ",
                                         "F1- This help    ",
                                         "F2- Clear Drawing",
                                         "    to background",
                                         "    color.       ",
                                         "F3- Display image",
                                         "    by itself    ",
                                         {},
                                         "<ESC> to Return  "}};

constexpr PanelText kAnimationNotice{"   Animation     ",
                                     {"This Option is   ", "NOT available at ", "this time.       "}};

// The character entry's field follows its prompt on the message line.
constexpr int kEntryFirstColumn = 40, kEntryLastColumn = 52;
// Text row 3, column 56 is the character cell (440,28)-(447,41), inside the
// image window, so the printed glyph becomes part of the image.
constexpr int kGlyphRow = 3, kGlyphColumn = 56;
constexpr int kLastCharacterCode = 255;
constexpr int kFormFeed = 12;

void ShowUtilitiesHelp(Editor& editor) {
  ShowHelpUntilEscape(editor.pc, kUtilitiesHelpPanel, kPanelLineColour, [&editor] { ShowUtilitiesPanel(editor); });
}

void ClearAllOrAsk(Editor& editor) {
  Screen& screen = editor.pc.screen();
  const DrawingChange step(editor);
  if (editor.state.imageSaved == 0) {
    ShowMessage(screen, "Your Image has NOT been saved, Continue with Clear (Y/N)");
    if (WaitForYesNo(editor.pc) == 'Y') {
      ClearDrawing(editor);
      editor.state.imageSaved = 1;
      SettleDrawing(editor);
    }
    BlankMessageLine(screen);
  } else {
    ClearDrawing(editor);
    editor.state.imageSaved = 1;
    SettleDrawing(editor);
  }
}

// With nothing unsaved there is nothing new to look at.
void DisplayImageUnlessSaved(Editor& editor) {
  if (editor.state.imageSaved == 1) {
    Screen& screen = editor.pc.screen();
    ShowMessage(screen, "There is NO Image to Display");
    editor.pc.Beep();
    editor.pc.Pause(1);
    BlankMessageLine(screen);
  } else {
    PreviewImage(editor);
  }
}

void ShowAnimationNotice(Editor& editor) {
  ShowPanel(editor.pc.screen(), kAnimationNotice, kPanelLineColour);
  editor.pc.Pause(1);
  ShowUtilitiesPanel(editor);
}

// The value of `text` read as a decimal number the way BASIC's VAL reads it:
// blanks anywhere are skipped, then an optional sign, digits with an optional
// fraction and exponent (E or D); reading stops at the first character that
// does not fit, and text without a leading number is 0.
double DecimalValue(std::string_view text) {
  std::string compact;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') compact += c;
  }
  const auto isDigit = [&](std::size_t i) { return i < compact.size() && compact[i] >= '0' && compact[i] <= '9'; };
  std::size_t end = 0;
  if (end < compact.size() && (compact[end] == '+' || compact[end] == '-')) ++end;
  bool anyDigit = false;
  while (isDigit(end)) {
    ++end;
    anyDigit = true;
  }
  if (end < compact.size() && compact[end] == '.') {
    ++end;
    while (isDigit(end)) {
      ++end;
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0;
  std::string number = compact.substr(0, end);
  std::size_t exponent = end;
  if (exponent < compact.size() &&
      (compact[exponent] == 'E' || compact[exponent] == 'e' || compact[exponent] == 'D' || compact[exponent] == 'd')) {
    std::size_t digits = exponent + 1;
    if (digits < compact.size() && (compact[digits] == '+' || compact[digits] == '-')) ++digits;
    if (isDigit(digits)) {
      while (isDigit(digits)) ++digits;
      number = compact.substr(0, end) + 'e' + compact.substr(exponent + 1, digits - exponent - 1);
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

// The drawing is cleared whatever imageSaved holds, and the flag is left as it
// was. A code outside 0..255 names no character: nothing is printed and the
// bell sounds once, so the drawing stays cleared. The form feed (12) is
// refused the same way: printed, it would clear the whole graphics viewport,
// and with it the grid, the frames, the swatches and the title, which nothing
// draws again while the editor runs. The other control codes only move the
// text cursor or ring the bell, and act as printing them does.
void EnterCharacter(Editor& editor) {
  Machine& pc = editor.pc;
  Screen& screen = pc.screen();
  // The clear and the character it brings are one step.
  const DrawingChange step(editor);
  ClearDrawing(editor);
  ShowMessage(screen, "Enter a Character in decimal format ");
  std::string text;
  int exitKey = 0;
  // Escape does not cancel: the text typed so far is used either way.
  while (!FieldClosed(exitKey)) {
    EditField(pc, text, kEntryFirstColumn, kEntryLastColumn, kMessageRow, exitKey);
  }
  // Ties round to the even neighbour, as BASIC rounds to a whole number.
  const double value = std::nearbyint(DecimalValue(text));
  if (value >= 0 && value <= kLastCharacterCode && value != kFormFeed) {
    PrintAt(screen, kGlyphRow, kGlyphColumn, std::string(1, static_cast<char>(static_cast<int>(value))));
  } else {
    pc.Beep();
  }
  BlankMessageLine(screen);
  ShowMessage(screen, "Loading Main Drawing Tablet.");
  PaintTabletFromImageWindow(editor);
  BlankMessageLine(screen);
}

}  // namespace

void ShowUtilitiesPanel(Editor& editor) { ShowPanel(editor.pc.screen(), kUtilitiesPanel, kMenuTextColour); }

void UtilitiesMenu(Editor& editor) {
  ShowUtilitiesPanel(editor);
  bool done = false;
  while (!done) {
    switch (GetKeyCode(editor.pc)) {
      case key::kF1:
        ShowUtilitiesHelp(editor);
        break;
      case key::kF2:
        ClearAllOrAsk(editor);
        break;
      case key::kF3:
        DisplayImageUnlessSaved(editor);
        break;
      case key::kF4:
        ShowAnimationNotice(editor);
        break;
      case key::kF12:
        EnterCharacter(editor);
        break;
      case key::kEscape:
        done = true;
        break;
      default:
        editor.pc.Beep();
        break;
    }
  }
}

}  // namespace pm
