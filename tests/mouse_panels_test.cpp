// The help panels and messages of the mouse mode and the utilities menu, read
// from screenshots taken while each one waits for input.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/font.h"
#include "support/scripted_run.h"

namespace pm::test {
namespace {

// Where `text` in `colour` is not exactly what row `row` shows from `column`:
// every pixel of each character cell, glyph pixels in the colour, the rest
// black. Empty when it matches.
std::string TextDifference(const Page& page, int row, int column, std::string_view text, int colour) {
  std::ostringstream wrong;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = Cp437Glyphs()[static_cast<unsigned char>(text[i])];
    const int left = (column - 1 + static_cast<int>(i)) * kCellWidth, top = (row - 1) * kCellHeight;
    bool same = true;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        const int expected = (glyph[y] & (0x80 >> x)) ? colour : 0;
        same = same && page.At(left + x, top + y) == expected;
      }
    }
    if (!same) wrong << " column " << column + static_cast<int>(i) << " is not '" << text[i] << "'";
  }
  return wrong.str();
}

const std::string kBlank(17, ' ');

struct PanelCase {
  const char* name;
  std::string script;  // takes shot:panel.png while the panel waits
  std::string_view title;
  std::array<std::string_view, 11> lines;  // rows 4 to 14
};

class Panels : public testing::TestWithParam<PanelCase> {};

TEST_P(Panels, ShowEveryRowExactlyInItsColours) {
  const PanelCase& c = GetParam();
  ScratchDirectory scratch(std::string("panel_") + c.name);
  RunScript(c.script);
  const Page shot = ReadShot(scratch.Path() + "/panel.png");
  EXPECT_EQ(TextDifference(shot, 2, 63, c.title, 4), "") << "title";
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(TextDifference(shot, 4 + i, 63, c.lines[i], 14), "") << "row " << 4 + i;
  }
}

const PanelCase kPanelCases[] = {
    {"MouseMode",
     "F4 wait:10 shot:panel.png wait:10 F4",
     "      HELP       ",
     {"Use Mouse to move", "around Screen    ", "Press left Mouse ", "Button to Turn   ", "Pixel On.        ",
      "<F1> Help        ", "<F2> Change Color", "<F3> Change BkGrd", "<F4> Toggle Mouse", "<F5> Utilities   ",
      "<F10> Save / Exit"}},
    {"MouseModeHelp",
     "F4 F1 wait:10 shot:panel.png Esc wait:10 F4",
     "      HELP       ",
     {"Move your Mouse  ", "around your Draw-", "ing palette,     ", "press the left   ", "mouse button to  ",
      "set a pixel to   ", "the current color", kBlank, kBlank, kBlank, "<ESC> to Return  "}},
    {"MouseColourChoice",
     "F4 F2 wait:10 shot:panel.png wait:10 rclick wait:10 F4",
     "      HELP       ",
     {"Move cursor to   ", "color choice and ", "press right mouse", "button to select ", "color.           ", kBlank,
      kBlank, kBlank, kBlank, kBlank, kBlank}},
    {"Utilities",
     "F5 wait:10 shot:panel.png Esc",
     "      HELP       ",
     {"<F1> Help        ", "<F2> Clear (All) ", "<F3> Disply Image", kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
      kBlank, "<ESC> to Return  "}},
    {"UtilitiesHelp",
     "F5 F1 wait:10 shot:panel.png Esc Esc",
     "      HELP       ",
     {"Select from one  ", "of the Available ", "Fkey functions.  ", "F1- This help    ", "F2- Clear Drawing",
      "    to background", "    color.       ", "F3- Display image", "    by itself    ", kBlank, "<ESC> to Return  "}},
    {"AnimationNotice",
     "F5 F4 wait:10 shot:panel.png wait:1500 Esc",
     "   Animation     ",
     {"This Option is   ", "NOT available at ", "this time.       ", kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
      kBlank, kBlank}},
};

INSTANTIATE_TEST_SUITE_P(MouseAndUtilities, Panels, testing::ValuesIn(kPanelCases),
                         [](const testing::TestParamInfo<PanelCase>& tested) {
                           return std::string(tested.param.name);
                         });

struct MessageCase {
  const char* name;
  std::string script;  // takes shot:message.png while the message shows
  std::string_view message;
};

class Messages : public testing::TestWithParam<MessageCase> {};

// Row 23 from column 1, in the text colour the menu's panel left (7).
TEST_P(Messages, AppearOnTheMessageLine) {
  const MessageCase& c = GetParam();
  ScratchDirectory scratch(std::string("message_") + c.name);
  RunScript(c.script);
  const Page shot = ReadShot(scratch.Path() + "/message.png");
  EXPECT_EQ(TextDifference(shot, 23, 1, c.message, 7), "");
}

const MessageCase kMessageCases[] = {
    {"ClearQuestion", "F2 Down Esc Space F5 F2 wait:10 shot:message.png \"y\" Esc",
     "Your Image has NOT been saved, Continue with Clear (Y/N)"},
    {"PreviewRefused", "F5 F3 wait:10 shot:message.png wait:1500 Esc", "There is NO Image to Display"},
    {"CharacterPrompt", "F5 F12 wait:10 shot:message.png Enter Esc", "Enter a Character in decimal format "},
};

INSTANTIATE_TEST_SUITE_P(Utilities, Messages, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace pm::test
