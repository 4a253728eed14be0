// The scripted run's virtual clock, driven by a tiny program of key polls,
// mouse reads and pauses on a bare Machine: when each event reaches the PC,
// how long a Pause lasts, and where the run ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "platform/machine.h"
#include "support/scratch_directory.h"
#include "support/shot_reader.h"

namespace pm {
namespace {

// A bare Machine driven by a script: the scripted host on its own, with no
// program but the test's reads.
class ScriptedPc {
 public:
  // Shots with relative names go to `shotDirectory` when one is given.
  explicit ScriptedPc(const std::string& text, MachineOptions options = {}, const std::string& shotDirectory = "")
      : host_(Parsed(text), console_), pc_(host_, options) {
    if (!shotDirectory.empty()) host_.SetShotDirectory(shotDirectory);
  }
  Machine& pc() { return pc_; }
  ScriptedHost& host() { return host_; }
  std::uint64_t Now() const { return host_.NowMs(); }

  // Polls until a key arrives; the reads it took, the one that found the key
  // included.
  int PollsUntilKey(std::string& key) {
    for (int polls = 1;; ++polls) {
      key = pc_.PollKey();
      if (!key.empty()) return polls;
    }
  }
  std::int16_t Mouse(std::int16_t function, std::int16_t bx = 0) {
    std::int16_t ax = function, cx = 0, dx = 0;
    pc_.MouseCall(ax, bx, cx, dx);
    return function == 3 ? cx : function == 5 ? bx : ax;
  }

 private:
  static Script Parsed(const std::string& text) {
    ScriptParse parse = ParseScript(text);
    EXPECT_TRUE(parse.ok) << parse.error;
    return std::move(parse.script);
  }

  std::ostringstream console_;
  ScriptedHost host_;
  Machine pc_;
};

bool EndsTheRun(const std::function<void()>& read) {
  try {
    read();
  } catch (const RunEnded& ended) {
    return ended.reason == RunEnded::Reason::ScriptEnd;
  }
  return false;
}

TEST(ScriptedTiming, EachReadDeliversOneEventAndLetsOneMillisecondPass) {
  ScriptedPc run("\"ab\" wait:20 Right");
  std::string key;
  EXPECT_EQ(run.PollsUntilKey(key), 1);
  EXPECT_EQ(key, "a");
  EXPECT_EQ(run.PollsUntilKey(key), 1);
  EXPECT_EQ(key, "b");
  EXPECT_EQ(run.Now(), 2u);
  // "b" happened at 1 ms; Right falls due 20 ms later, at the 21st read since.
  EXPECT_EQ(run.PollsUntilKey(key), 20);
  EXPECT_EQ(key, std::string("\0M", 2));
  EXPECT_EQ(run.Now(), 22u);
}

TEST(ScriptedTiming, AKeyFallingDueEndsAPauseAtItsTimeAndStaysInTheBuffer) {
  // Pause(1) would last 989 ms.
  ScriptedPc run("Space wait:100 \"k\" \"m\"");
  std::string key;
  run.PollsUntilKey(key);
  const std::uint64_t start = run.Now();
  run.pc().Pause(1);
  EXPECT_EQ(run.Now(), start - 1 + 100) << "the key fell due 100 ms after Space happened";
  EXPECT_EQ(run.pc().PollKey(), "k");
  EXPECT_EQ(run.pc().PollKey(), "m");
}

TEST(ScriptedTiming, APauseLetsItsWholeTimePassWithoutAKey) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"mouse events only", "move:100,100 wait:10 move:200,50 wait:10 lclick"},
      {"nothing left", ""},
      {"the key comes too late", "wait:995 Enter"},
      // A shot is taken only when the program asks for input, so the key
      // behind it cannot end the pause.
      {"a shot holds the key back", "shot:held.png Enter"},
  };
  test::ScratchDirectory scratch("timing_pause");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPc run(c.script, {}, scratch.Path());
    run.pc().Pause(1);
    EXPECT_EQ(run.Now(), Machine::PauseMilliseconds(1));
  }
  ScriptedPc moved("move:100,100 wait:10 move:200,50 wait:10 lclick");
  moved.pc().Pause(1);
  EXPECT_EQ(moved.pc().mouse().X(), 200) << "the pointer moved during the pause";
  EXPECT_EQ(moved.Mouse(5, 0), 1) << "the click during the pause was counted";
}

TEST(ScriptedTiming, ButtonsAndClicksReachTheDriver) {
  ScriptedPc run("move:30,40 lclick ldown rclick");
  EXPECT_EQ(run.Mouse(3), 30) << "the read lets the move happen before the driver answers";
  EXPECT_EQ(run.pc().mouse().Y(), 40);
  run.Mouse(6);  // lclick happens
  EXPECT_EQ(run.pc().mouse().Held(MouseButton::Left), false) << "a click is a press and a release at once";
  EXPECT_EQ(run.Mouse(6), 1) << "ldown holds the left button";
  run.Mouse(6);  // rclick happens
  EXPECT_EQ(run.Mouse(5, 0), 2) << "the click and the held press both count";
  EXPECT_EQ(run.Mouse(5, 1), 1);
  EXPECT_EQ(run.Mouse(6), 1) << "the right click let go again";
}

TEST(ScriptedTiming, TheRunEndsAtTheKeyPollThatFindsNothingLeft) {
  ScriptedPc run("move:5,5 \"z\"");
  run.Mouse(3);
  EXPECT_EQ(run.pc().PollKey(), "z");
  // Mouse reads on the way to the next key poll do not end the run.
  for (int i = 0; i < 10; ++i) run.Mouse(3);
  EXPECT_TRUE(EndsTheRun([&] { run.pc().PollKey(); }));
}

TEST(ScriptedTiming, AKeyThatEndedAPauseIsStillReadAfterTheScriptRanOut) {
  ScriptedPc run("wait:50 \"q\"");
  run.pc().Pause(1);
  EXPECT_EQ(run.pc().PollBiosKey(), OrdinaryKey('q', 16));
  EXPECT_TRUE(EndsTheRun([&] { run.pc().PollBiosKey(); }));
}

TEST(ScriptedTiming, ATrailingWaitHoldsTheEndBack) {
  ScriptedPc run("\"x\" wait:30");
  run.pc().PollKey();
  int polls = 0;
  EXPECT_TRUE(EndsTheRun([&] {
    for (;; ++polls) run.pc().PollKey();
  }));
  EXPECT_EQ(polls, 29) << "x happened at 0 ms; the polls at 1..29 ms find nothing, the one at 30 ms ends the run";
}

TEST(ScriptedTiming, AProgramReadingOnlyTheMouseIsEndedAfterAVirtualSecond) {
  ScriptedPc run("ldown");
  EXPECT_TRUE(EndsTheRun([&] {
    while (run.Mouse(6) != 0) {
    }
  }));
  EXPECT_GE(run.Now(), 1000u);
  EXPECT_LE(run.Now(), 1002u);
}

TEST(ScriptedTiming, WithoutADriverMouseCallsReadNothing) {
  MachineOptions noDriver;
  noDriver.mouseInstalled = false;
  ScriptedPc run("\"a\"", noDriver);
  EXPECT_EQ(run.Mouse(3), 0);
  EXPECT_EQ(run.Now(), 0u) << "a PC without a driver has no mouse to read";
  EXPECT_EQ(run.pc().PollKey(), "a");
}

TEST(ScriptedTiming, AShotIsTakenAtTheReadItFallsDueAt) {
  test::ScratchDirectory scratch("timing_shot");
  ScriptedPc run("shot:before.png \"k\" shot:after.png", {}, scratch.Path());
  run.pc().screen().SetScreen(9, 0, 0);
  run.pc().screen().FillBox(0, 0, 9, 9, 12);
  EXPECT_EQ(run.pc().PollKey(), "") << "the shot took this read's event";
  run.pc().screen().FillBox(0, 0, 9, 9, 3);
  EXPECT_EQ(run.pc().PollKey(), "k");
  run.pc().screen().SetPixel(0, 0, 5);
  EXPECT_TRUE(EndsTheRun([&] {
    for (;;) run.pc().PollKey();
  }));
  EXPECT_EQ(test::ReadShot(scratch.File("before.png")).At(9, 9), 12);
  const Page after = test::ReadShot(scratch.File("after.png"));
  EXPECT_EQ(after.At(9, 9), 3);
  EXPECT_EQ(after.At(0, 0), 5);
  EXPECT_TRUE(run.host().ShotFailures().empty());
}

TEST(ScriptedTiming, AShotWaitsUntilTheKeyThatEndedAPauseIsHandled) {
  test::ScratchDirectory scratch("timing_shot_after_pause");
  ScriptedPc run("\"k\" shot:after.png", {}, scratch.Path());
  run.pc().screen().SetScreen(9, 0, 0);
  run.pc().Pause(1);
  EXPECT_EQ(run.pc().PollKey(), "k") << "k ended the pause and is read first";
  run.pc().screen().FillBox(0, 0, 9, 9, 3);  // what handling k draws
  EXPECT_TRUE(EndsTheRun([&] {
    for (;;) run.pc().PollKey();
  }));
  EXPECT_EQ(test::ReadShot(scratch.File("after.png")).At(0, 0), 3);
}

TEST(ScriptedTiming, AShotThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  test::ScratchDirectory scratch("timing_bad_shot");
  ScriptedPc run("Space\nshot:no/such/folder/x.png \"k\"", {}, scratch.Path());
  run.pc().PollKey();
  run.pc().PollKey();
  EXPECT_EQ(run.pc().PollKey(), "k");
  ASSERT_EQ(run.host().ShotFailures().size(), 1u);
  EXPECT_NE(run.host().ShotFailures()[0].find("shot:no/such/folder/x.png (line 2)"), std::string::npos)
      << run.host().ShotFailures()[0];
  EXPECT_FALSE(std::filesystem::exists(scratch.File("no")));
}

}  // namespace
}  // namespace pm
