// The Machine: key polls, the timer's Pause, the bell, the display BIOS query
// and the mouse calls that read input, driven by a hand-clocked host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/machine.h"
#include "support/fake_host.h"

namespace pm {
namespace {

using test::FakeHost;

// Each test builds a machine on top of a fake host whose clock moves only when the test or a wait
// advances it, so every expected time is exact. Input is scripted on the host for a given
// millisecond, or pressed straight into the machine, and then read back through the machine's
// polls and mouse calls. The host is declared before the machine because members are built in that
// order and the machine's constructor is handed the host.
struct Pc {
  explicit Pc(MachineOptions options = {}) : machine(host, options) {}
  FakeHost host;
  Machine machine;
};

// One second is 18 whole ticks, 18 / 18.2 = 0.98901 s, hence 989. Three seconds give 54 + 1 = 55
// ticks, 3021.98 ms, and half a second 9 ticks, 494.5 ms; both are rounded up, so cutting off the
// fraction would fail here. Zero and negative times give no pause.
TEST(PauseMilliseconds, CountsWholeTicksOfTheTimer) {
  struct Case {
    double seconds;
    std::uint64_t ms;
  };
  // 18 ticks a second plus one for every five seconds, at 18.2 ticks a second.
  const Case cases[] = {{1, 989}, {0.5, 495}, {2, 1978}, {3, 3022}, {5, 5000}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(Machine::PauseMilliseconds(c.seconds), c.ms) << c.seconds << " s";
}

// The clock is moved on first, so the pause must be measured from its own start and not from zero.
TEST(Pause, LetsItsWholeTimePass) {
  Pc pc;
  pc.host.Advance(100);
  pc.machine.Pause(1);
  EXPECT_EQ(pc.machine.NowMs(), 100u + 989u);
}

TEST(Pause, AKeyPressedDuringItEndsItAndStaysForPollKey) {
  Pc pc;
  pc.host.PressKeyAt(300, OrdinaryKey('y'));
  pc.machine.Pause(1);
  EXPECT_EQ(pc.machine.NowMs(), 300u);
  EXPECT_EQ(pc.machine.PollKey(), "y");
  EXPECT_EQ(pc.machine.PollKey(), "");
}

// The careless host returns from its wait as long as a key is waiting, so the pause has to go on
// waiting until its time is up, whatever the host does.
TEST(Pause, AKeyWaitingBeforeDoesNotShortenIt) {
  for (const bool carelessHost : {false, true}) {
    Pc pc;
    pc.host.ReturnFromWaitWhileKeyWaiting(carelessHost);
    pc.machine.PressKey(ExtendedKey(scan::kF1));
    pc.machine.Pause(1);
    EXPECT_EQ(pc.machine.NowMs(), 989u) << (carelessHost ? "careless host" : "host");
    EXPECT_EQ(pc.machine.PollKey(), std::string({'\0', char(scan::kF1)}));
  }
}

// Asking whether a key is waiting cannot pass this, since 'a' waits throughout; the pause must
// notice that a further key has come in.
TEST(Pause, WithAKeyWaitingANewKeyStillEndsIt) {
  Pc pc;
  pc.host.ReturnFromWaitWhileKeyWaiting(true);
  pc.machine.PressKey(OrdinaryKey('a'));
  pc.host.PressKeyAt(500, OrdinaryKey('b'));
  pc.machine.Pause(1);
  EXPECT_EQ(pc.machine.NowMs(), 500u);
  EXPECT_EQ(pc.machine.PollKey(), "a");
  EXPECT_EQ(pc.machine.PollKey(), "b");
}

TEST(Pause, OtherInputDoesNotEndIt) {
  Pc pc;
  pc.host.At(200, [](HostPort& port) { port.MovePointer(10, 10); });
  pc.machine.Pause(1);
  EXPECT_EQ(pc.machine.NowMs(), 989u);
  // Shows that the event really was delivered during the pause and did not merely go unseen.
  EXPECT_EQ(pc.machine.mouse().X(), 10);
}

TEST(PollKey, GivesKeyStringsWithoutWaiting) {
  Pc pc;
  // The keys are due at millisecond 1 while the clock stands at 0, so the first poll finds one
  // only by letting the host run.
  pc.host.PressKeyAt(1, OrdinaryKey(13, 28));
  pc.host.PressKeyAt(1, ExtendedKey(scan::kRight));
  pc.host.PressKeyAt(1, OrdinaryKey(0xE1));
  EXPECT_EQ(pc.machine.PollKey(), "\r");
  // Built from a list of characters, because a plain literal would end at the leading zero.
  EXPECT_EQ(pc.machine.PollKey(), std::string({'\0', 'M'}));
  EXPECT_EQ(pc.machine.PollKey(), "\xE1");
  EXPECT_EQ(pc.machine.PollKey(), "");
  EXPECT_EQ(pc.host.Reads(), 4) << "each poll lets the host deliver input";
}

TEST(PollBiosKey, GivesCharacterAndScanCode) {
  Pc pc;
  pc.host.PressKeyAt(1, OrdinaryKey('2', 3));
  pc.host.PressKeyAt(1, ExtendedKey(scan::kF12));
  EXPECT_EQ(pc.machine.PollBiosKey(), OrdinaryKey('2', 3));
  EXPECT_EQ(pc.machine.PollBiosKey(), ExtendedKey(scan::kF12));
  EXPECT_EQ(pc.machine.PollBiosKey(), std::nullopt);
}

TEST(Keyboard, HoldsFifteenKeysAndCountsEveryPress) {
  Keyboard keyboard;
  // Pushes 'a' to 'q'. The buffer is full after 'o', so 'p' and 'q' are dropped, yet they still
  // count as presses.
  for (int i = 0; i < 17; ++i) keyboard.Push(OrdinaryKey(static_cast<std::uint8_t>('a' + i)));
  EXPECT_EQ(keyboard.PushCount(), 17u);
  std::string taken;
  while (auto key = keyboard.Take()) taken.push_back(static_cast<char>(key->charCode));
  EXPECT_EQ(taken, "abcdefghijklmno");
  keyboard.Push(OrdinaryKey('z'));
  keyboard.Flush();
  EXPECT_FALSE(keyboard.Waiting());
  EXPECT_EQ(KeyString(std::nullopt), "");

  // Keys taken while others come in: the order holds however often the
  // buffer has been filled and emptied, and a full one still drops the new.
  for (int round = 0; round < 3; ++round) {
    for (char c = 'a'; c < 'k'; ++c) keyboard.Push(OrdinaryKey(static_cast<std::uint8_t>(c)));
    taken.clear();
    // Ten keys were just pushed into an empty buffer, so Take has a value to give each time; four
    // stay behind.
    for (int i = 0; i < 6; ++i) taken.push_back(static_cast<char>(keyboard.Take()->charCode));
    // Twelve more come on top of the four waiting: 'A' to 'K' fill the 15 places and 'L' is lost.
    for (char c = 'A'; c < 'M'; ++c) keyboard.Push(OrdinaryKey(static_cast<std::uint8_t>(c)));
    EXPECT_TRUE(keyboard.Full());
    while (auto key = keyboard.Take()) taken.push_back(static_cast<char>(key->charCode));
    EXPECT_EQ(taken, "abcdefghijABCDEFGHIJK") << "round " << round;
  }
}

TEST(Beep, RingsTheHostsBellAndCounts) {
  Pc pc;
  pc.machine.Beep();
  pc.machine.screen().PrintText("\a", false);  // the screen's bell is the machine's
  EXPECT_EQ(pc.machine.BeepCount(), 2);
  EXPECT_EQ(pc.host.Bells(), 2);
}

TEST(QueryEgaInformation, AnswersForEachDisplay) {
  struct Case {
    DisplayKind display;
    int bh, bl;
  };
  const Case cases[] = {{DisplayKind::ColourEga, 0, 3}, {DisplayKind::MonoEga, 1, 3}, {DisplayKind::None, 0, 0x10}};
  for (const Case& c : cases) {
    Pc pc({.mouseInstalled = true, .display = c.display});
    const EgaInformation info = pc.machine.QueryEgaInformation();
    EXPECT_EQ(info.bh, c.bh);
    EXPECT_EQ(info.bl, c.bl);
  }
}

TEST(MouseCall, InputReadsLetTheHostDeliverFirst) {
  Pc pc;
  pc.host.At(1, [](HostPort& port) {
    port.MovePointer(100, 200);
    port.SetButton(MouseButton::Left, true);
  });
  // Function 3 reads buttons and position. The move is due at millisecond 1, so the values arrive
  // only if the call lets the host deliver first.
  std::int16_t ax = 3, bx = 0, cx = 0, dx = 0;
  pc.machine.MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(bx, 1);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(dx, 200);
  // A show is no input read: the clock does not move.
  const std::uint64_t now = pc.machine.NowMs();
  ax = 1;
  pc.machine.MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(pc.machine.NowMs(), now);
  EXPECT_TRUE(pc.machine.mouse().PointerShown());
}

TEST(MouseCall, WithoutADriverOnlyResetAnswers) {
  Pc pc({.mouseInstalled = false});
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  pc.machine.MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);
  // The registers get distinct values so that a write to any one of them would show.
  ax = 3, bx = 11, cx = 22, dx = 33;
  pc.machine.MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(ax, 3);
  EXPECT_EQ(bx, 11);
  EXPECT_EQ(cx, 22);
  EXPECT_EQ(dx, 33);
}

TEST(Machine, MachinesAreIndependent) {
  Pc first, second;
  first.machine.screen().SetScreen(kGraphicsScreenMode, 0, 0);
  first.machine.PressKey(OrdinaryKey('q'));
  EXPECT_EQ(second.machine.screen().Mode(), kTextScreenMode);
  EXPECT_EQ(second.machine.PollKey(), "");
  EXPECT_EQ(first.machine.PollKey(), "q");
}

}  // namespace
}  // namespace pm
