// The mouse screens' use of the driver, on a machine driven by a hand-run
// clock: what the input poll returns, and that the pointer is shown, hidden
// and confined as each screen needs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "app/program.h"
#include "editor/editor_state.h"
#include "mouse/input_poll.h"
#include "mouse/mouse_colour_choice.h"
#include "mouse/mouse_mode.h"
#include "platform/machine.h"
#include "support/fake_host.h"

namespace pm::test {
namespace {

void Click(HostPort& pc, MouseButton button, int times) {
  for (int i = 0; i < times; ++i) {
    pc.SetButton(button, true);
    pc.SetButton(button, false);
  }
}

struct PollCase {
  const char* name;
  std::optional<KeyStroke> key;
  int leftClicks, rightClicks;
  int mouseEnabled;
  std::int16_t charCode, scanCode, leftPresses, rightPresses;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class InputPoll : public testing::TestWithParam<PollCase> {};

TEST_P(InputPoll, TakesOneKeystrokeAndTheButtonCounts) {
  const PollCase& c = GetParam();
  FakeHost host;
  Machine pc(host, {});
  if (c.key) pc.PressKey(*c.key);
  Click(pc, MouseButton::Left, c.leftClicks);
  Click(pc, MouseButton::Right, c.rightClicks);
  // Stale values must be overwritten, whatever the poll finds.
  std::int16_t charCode = -1, scanCode = -1, left = -1, right = -1;
  PollInput(pc, c.mouseEnabled, charCode, scanCode, left, right);
  EXPECT_EQ(charCode, c.charCode);
  EXPECT_EQ(scanCode, c.scanCode);
  EXPECT_EQ(left, c.leftPresses);
  EXPECT_EQ(right, c.rightPresses);
  EXPECT_FALSE(pc.keyboard().Waiting());

  // A poll with the mouse restarts both counts; one without leaves the
  // driver's counts for the next poll that asks.
  PollInput(pc, 1, charCode, scanCode, left, right);
  EXPECT_EQ(left, c.mouseEnabled ? 0 : c.leftClicks);
  EXPECT_EQ(right, c.mouseEnabled ? 0 : c.rightClicks);
}

const PollCase kPollCases[] = {
    {"NothingWaiting", std::nullopt, 0, 0, 1, 0, 0, 0, 0},
    {"OrdinaryKeyGivesCharacterAndScanCode", OrdinaryKey('a', 30), 0, 0, 1, 97, 30, 0, 0},
    {"ExtendedKeyGivesCharacterZero", ExtendedKey(62), 0, 0, 1, 0, 62, 0, 0},
    {"HighCharacterCodeStaysPositive", OrdinaryKey(200, 0), 0, 0, 1, 200, 0, 0, 0},
    {"PressesOfEachButtonAreCountedApart", std::nullopt, 2, 1, 1, 0, 0, 2, 1},
    {"WithoutTheMouseTheCountsAreZeroAndKept", ExtendedKey(59), 3, 1, 0, 0, 59, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Mouse, InputPoll, testing::ValuesIn(kPollCases),
                         [](const testing::TestParamInfo<PollCase>& tested) { return std::string(tested.param.name); });

TEST(InputPoll, TakesOnlyOneKeystrokePerPoll) {
  FakeHost host;
  Machine pc(host, {});
  pc.PressKey(ExtendedKey(60));
  pc.PressKey(ExtendedKey(61));
  std::int16_t charCode = 0, scanCode = 0, left = 0, right = 0;
  PollInput(pc, 1, charCode, scanCode, left, right);
  EXPECT_EQ(scanCode, 60);
  PollInput(pc, 1, charCode, scanCode, left, right);
  EXPECT_EQ(scanCode, 61);
}

// What the driver showed at one moment of the run.
struct PointerProbe {
  std::uint64_t atMs;
  bool shown;
  int minX, maxX, minY, maxY, mickeysX, mickeysY;
  bool operator==(const PointerProbe&) const = default;
};

// F2 (a colour choice ended by a right click), F5 (the utilities menu), F1
// (the help) and F10 (the Save/Exit menu), each left again, then F4. Probes
// read the driver while each screen waits.
TEST(MouseModePointer, IsShownOnTheTabletWhilePollingHiddenInTheMenusAndHiddenAtTheEnd) {
  FakeHost host;
  Machine pc(host, {});
  Editor editor(pc);
  pc.screen().SetScreen(9, 0, 0);
  pc.screen().SetViewport(0, 0, 599, 340);
  std::vector<PointerProbe> seen;
  const auto probeAt = [&](std::uint64_t ms) {
    host.At(ms, [&seen, ms](HostPort& port) {
      const MouseDriver& m = port.mouse();
      seen.push_back({ms, m.PointerShown(), m.MinX(), m.MaxX(), m.MinY(), m.MaxY(), m.MickeysX(), m.MickeysY()});
    });
  };
  probeAt(10);
  host.PressKeyAt(20, ExtendedKey(60));
  host.At(28, [](HostPort& port) { port.MovePointer(446, 170); });
  probeAt(32);
  host.At(36, [](HostPort& port) { Click(port, MouseButton::Right, 1); });
  probeAt(44);
  host.PressKeyAt(50, ExtendedKey(63));
  probeAt(55);
  host.PressKeyAt(60, OrdinaryKey(27, 1));
  probeAt(65);
  host.PressKeyAt(70, ExtendedKey(59));
  probeAt(75);
  host.PressKeyAt(80, OrdinaryKey(27, 1));
  host.PressKeyAt(90, ExtendedKey(68));
  probeAt(95);
  host.PressKeyAt(100, OrdinaryKey(27, 1));
  probeAt(105);
  host.PressKeyAt(110, ExtendedKey(62));

  ProgramSubScreens screens;
  MouseDrawingMode(editor, screens);

  const PointerProbe tablet{0, true, 5, 395, 5, 295, 18, 24};
  const PointerProbe choice{0, true, 436, 454, 146, 224, 24, 30};
  const auto at = [](std::uint64_t ms, PointerProbe probe) {
    probe.atMs = ms;
    return probe;
  };
  PointerProbe utilities = at(55, tablet);
  utilities.shown = false;
  PointerProbe saveExit = at(95, tablet);
  saveExit.shown = false;
  const std::vector<PointerProbe> expected{at(10, tablet), at(32, choice), at(44, tablet), utilities,
                                           at(65, tablet), at(75, tablet), saveExit,       at(105, tablet)};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(editor.state.currentColour, 10);
  // Hidden, and every show matched: one more show would bring it back.
  EXPECT_EQ(pc.mouse().ShowCounter(), -1);
  EXPECT_EQ(editor.state.cursorX, 1);
  EXPECT_EQ(editor.state.cursorY, 1);
  EXPECT_EQ(pc.BeepCount(), 0);
}

// Two right presses counted in one poll do not end the choice: only a poll
// that finds exactly one does. The choice returns with the pointer hidden,
// having taken every key that was pressed meanwhile.
TEST(MouseColourChoicePointer, EndsOnlyOnASingleRightPress) {
  FakeHost host;
  Machine pc(host, {});
  Editor editor(pc);
  pc.screen().SetScreen(9, 0, 0);
  host.At(5, [](HostPort& port) {
    port.MovePointer(446, 170);
    port.PressKey(ExtendedKey(63));
    Click(port, MouseButton::Right, 2);
  });
  host.At(20, [](HostPort& port) { port.MovePointer(436, 146); });
  host.At(30, [](HostPort& port) { Click(port, MouseButton::Right, 1); });
  host.At(40, [](HostPort& port) { port.MovePointer(454, 224); });

  ChooseColourWithMouse(editor);

  // Colour 10 had the double press ended it, 15 had the single one not.
  EXPECT_EQ(editor.state.currentColour, 0);
  EXPECT_FALSE(pc.keyboard().Waiting());
  EXPECT_EQ(pc.mouse().ShowCounter(), -1);
}

}  // namespace
}  // namespace pm::test
