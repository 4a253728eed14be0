// The help panels and messages of the mouse mode and the utilities menu, read
// from screenshots taken while each one waits for input, or from the page
// shown as a notice's one-second pause begins.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/program.h"
#include "platform/hosts/scripted_host.h"
#include "support/page_text.h"
#include "support/panel_text.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/shot_reader.h"

namespace pm::test {
namespace {

const std::string kBlank(17, ' ');

// The page shown when the run's first Pause began. A screenshot token waits
// for the program to ask for input, which a Pause does not; so the notices
// that last only for their pause are seen through the host instead.
Page ShownAtFirstPause(const std::string& text) {
  Page shown;
  bool paused = false;
  RunScript(text, {}, [&](const HostPort& pc) {
    if (!paused) shown = pc.screen().ShownPage();
    paused = true;
  });
  EXPECT_TRUE(paused) << "no pause in: " << text;
  return shown;
}

// The page to check: the shot the script takes, or what its first pause
// showed when the script takes none.
Page PageToCheck(const std::string& script, const ScratchDirectory& scratch) {
  if (script.find("shot:") == std::string::npos) return ShownAtFirstPause(script);
  RunScript(script, {.directory = scratch.Path()});
  return ReadShot(scratch.File("shot.png"));
}

struct PanelCase {
  const char* name;
  std::string script;  // takes shot:shot.png while the panel waits, or pauses
  std::string_view title;
  std::array<std::string_view, 11> lines;  // rows 4 to 14
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class Panels : public testing::TestWithParam<PanelCase> {};

TEST_P(Panels, ShowEveryRowExactlyInItsColours) {
  const PanelCase& c = GetParam();
  ScratchDirectory scratch(std::string("panel_") + c.name);
  const Page shot = PageToCheck(c.script, scratch);
  EXPECT_EQ(ReadCells(shot, 2, 63, 17, 4), c.title);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(ReadCells(shot, 4 + i, 63, 17, 14), c.lines[i]) << "row " << 4 + i;
  }
}

const PanelCase kPanelCases[] = {
    {"MouseMode",
     "F4 wait:10 shot:shot.png wait:10 F4",
     "      HELP       ",
     {"Use Mouse to move", "around Screen    ", "Press left Mouse ", "Button to Turn   ", "Pixel On.        ",
      "<F1> Help        ", "<F2> Change Color", "<F3> Change BkGrd", "<F4> Toggle Mouse", "<F5> Utilities   ",
      "<F10> Save / Exit"}},
    {"MouseModeHelp",
     "F4 F1 wait:10 shot:shot.png Esc wait:10 F4",
     "      HELP       ",
     {"Move your Mouse  ", "around your Draw-", "ing palette,     ", "press the left   ", "mouse button to  ",
      "set a pixel to   ", "the current color", kBlank, kBlank, kBlank, "<ESC> to Return  "}},
    {"MouseColourChoice",
     "F4 F2 wait:10 shot:shot.png wait:10 rclick wait:10 F4",
     "      HELP       ",
     {"Move cursor to   ", "color choice and ", "press right mouse", "button to select ", "color.           ", kBlank,
      kBlank, kBlank, kBlank, kBlank, kBlank}},
    {"Utilities",
     "F5 wait:10 shot:shot.png Esc",
     "      HELP       ",
     {"<F1> Help        ", "<F2> Clear (All) ", "<F3> Disply Image", kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
      kBlank, "<ESC> to Return  "}},
    {"UtilitiesHelp",
     "F5 F1 wait:10 shot:shot.png Esc Esc",
     "      HELP       ",
     {"Select from one  ", "of the Available ", "Fkey functions.  ", "F1- This help    ", "F2- Clear Drawing",
      "    to background", "    color.       ", "F3- Display image", "    by itself    ", kBlank, "<ESC> to Return  "}},
    {"AnimationNotice",
     "F5 F4 wait:1500 Esc",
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
  std::string script;  // takes shot:shot.png while the message shows, or pauses
  std::string_view message;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class Messages : public testing::TestWithParam<MessageCase> {};

// Row 23 from column 1, in the text colour the menu's panel left (7).
TEST_P(Messages, AppearOnTheMessageLine) {
  const MessageCase& c = GetParam();
  ScratchDirectory scratch(std::string("message_") + c.name);
  const Page shot = PageToCheck(c.script, scratch);
  EXPECT_EQ(ReadCells(shot, 23, 1, static_cast<int>(c.message.size()), 7), c.message);
}

const MessageCase kMessageCases[] = {
    {"ClearQuestion", "F2 Down Esc Space F5 F2 wait:10 shot:shot.png \"y\" Esc",
     "Your Image has NOT been saved, Continue with Clear (Y/N)"},
    {"PreviewRefused", "F5 F3 wait:1500 Esc", "There is NO Image to Display"},
    {"CharacterPrompt", "F5 F12 wait:10 shot:shot.png Enter Esc", "Enter a Character in decimal format "},
};

INSTANTIATE_TEST_SUITE_P(Utilities, Messages, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace pm::test
