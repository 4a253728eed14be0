// The scripted session as the tests and the headless program use it: what it
// hands back, the observers and hosts it takes, and two sessions in one
// process that run at the same time without touching each other's screen,
// state or console.
#include "app/scripted_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/run_report.h"
#include "platform/forwarding_host.h"
#include "platform/hosts/script_parser.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/page_text.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

Script Parsed(const std::string& text) {
  ScriptParse parse = ParseScript(text);
  EXPECT_TRUE(parse.ok) << parse.error;
  return std::move(parse.script);
}

// What a session leaves that another one could spoil.
struct Outcome {
  std::string report;   // the --report text: exit, beeps, every state field
  std::string console;  // what it wrote to its console
  Page shown;           // the last graphics page shown
};

Outcome RunSession(const std::string& text, const std::string& directory) {
  ScriptedSession session(Parsed(text), {.machine = {.directory = directory}});
  const SessionReport report = session.Run();
  return {FormatReport(report.result), report.console, session.machine().screen().LastShownGraphicsPage()};
}

TEST(ScriptedSession, KeepsTheConsoleOutputUnlessAStreamIsGiven) {
  // A display that is not a colour EGA is refused with two lines, on the
  // screen and on the console.
  const std::string refusal = "********  Program Terminated  **********\n********   NOT EGA DISPLAY    **********\n";
  ScriptedSession kept(Parsed("Space"), {.machine = {.display = DisplayKind::MonoEga}});
  const SessionReport report = kept.Run();
  EXPECT_EQ(report.console, refusal);
  EXPECT_EQ(report.eventsLeft, 1u) << "the refused program reads no key";

  std::ostringstream given;
  ScriptedSession streamed(Parsed("Space"), {.machine = {.display = DisplayKind::MonoEga}, .console = &given});
  EXPECT_EQ(streamed.Run().console, "");
  EXPECT_EQ(given.str(), refusal);
}

TEST(ScriptedSession, ReportsTheEventsLeftAndCallsItsObservers) {
  const ScratchDirectory scratch("session_observers");
  // Two moves, a save of the whole window (its "Save Complete" stays for a
  // one-second Pause), then F10 F4 leaves with nothing unsaved.
  std::vector<std::string> pausedOn;
  std::vector<int> cursorAtPass;
  ScriptedSession session(
      Parsed("Right Right F10 F2 Esc \"A\" \"OBS\" Enter Esc F10 F4"),
      {.machine = {.directory = scratch.Path()},
       .onPause =
           [&](const HostPort& pc) {
             const Screen& screen = pc.screen();
             pausedOn.push_back(ReadCells(screen.ShownPage(), 23, 1, 13, screen.TextColour()));
           },
       .onMainLoopPass = [&](const Editor& editor) { cursorAtPass.push_back(editor.state.cursorX); }});
  const SessionReport report = session.Run();
  EXPECT_EQ(report.result.exit, ProgramExit::Quit);
  EXPECT_EQ(report.eventsLeft, 0u);
  EXPECT_EQ(pausedOn, std::vector<std::string>{"Save Complete"});
  // One pass before each key the main loop reads: Right, Right, F10, F10.
  EXPECT_EQ(cursorAtPass, (std::vector<int>{1, 11, 21, 21}));
  EXPECT_EQ(session.editor().state.cursorX, 21);
  EXPECT_TRUE(fs::is_regular_file(scratch.File("OBS.img")));
}

// A host of the test's around the scripted one sees every call the machine
// makes, the console's included.
class CountingHost final : public ForwardingHost {
 public:
  explicit CountingHost(ScriptedHost& inner) : ForwardingHost(inner) {}
  int Reads() const { return reads_; }
  const std::string& Console() const { return console_; }

  void ReadInput(HostPort& pc) override {
    ++reads_;
    ForwardingHost::ReadInput(pc);
  }
  void ReadKeyInput(HostPort& pc) override {
    ++reads_;
    ForwardingHost::ReadKeyInput(pc);
  }
  void ReadPointerInput(HostPort& pc) override {
    ++reads_;
    ForwardingHost::ReadPointerInput(pc);
  }
  void WriteConsole(std::string_view text) override {
    console_ += text;
    ForwardingHost::WriteConsole(text);
  }

 private:
  int reads_ = 0;
  std::string console_;
};

TEST(ScriptedSession, DrivesTheMachineThroughAWrappedHost) {
  const CountingHost* counting = nullptr;
  ScriptedSession session(Parsed("Space"),
                          {.machine = {.display = DisplayKind::None}, .wrapHost = [&](ScriptedHost& inner) {
                             auto host = std::make_unique<CountingHost>(inner);
                             counting = host.get();
                             return host;
                           }});
  const SessionReport report = session.Run();
  ASSERT_NE(counting, nullptr);
  EXPECT_EQ(report.result.exit, ProgramExit::Refused);
  EXPECT_FALSE(counting->Console().empty());
  EXPECT_EQ(counting->Console(), report.console) << "the wrapper passed the console on";

  const CountingHost* editing = nullptr;
  ScriptedSession drawing(Parsed("Space Right Space"), {.wrapHost = [&](ScriptedHost& inner) {
                            auto host = std::make_unique<CountingHost>(inner);
                            editing = host.get();
                            return host;
                          }});
  EXPECT_EQ(drawing.Run().result.exit, ProgramExit::ScriptEnd);
  ASSERT_NE(editing, nullptr);
  EXPECT_GE(editing->Reads(), 4) << "every key poll went through the wrapper";
}

// Two sessions started together on two threads give exactly what each gives
// alone: a screen, a state, a console or a current directory shared between
// them would show here. Each has a directory of its own and saves under the
// same name there; in the first one a directory stands in the file's way.
TEST(ScriptedSession, TwoSessionsSideBySideAreIndependent) {
  const ScratchDirectory failingDirectory("two_sessions_failing");
  const ScratchDirectory savingDirectory("two_sessions_saving");
  fs::create_directory(failingDirectory.File("SAME.img"));
  const std::string wander = Repeat("Right", 20000) + Repeat("Down", 20000);
  const std::string failing =
      KeyScript().Paint({{3, 4, 12}, {10, 2, 12}, {39, 29, 1}}).Text() + wander + "F10 F2 Esc \"A\" \"SAME\" Enter Esc";
  const std::string saving = KeyScript().Paint({{0, 0, 9}, {20, 15, 14}, {5, 25, 2}}).Text() + wander +
                             "F3 Down Esc F10 F2 Esc \"A\" \"SAME\" Enter Esc";

  const Outcome failingAlone = RunSession(failing, failingDirectory.Path());
  const Outcome savingAlone = RunSession(saving, savingDirectory.Path());
  const std::string savedAlone = ReadWholeFile(savingDirectory.File("SAME.img"));
  ASSERT_FALSE(savedAlone.empty());
  ASSERT_TRUE(fs::remove(savingDirectory.File("SAME.img")));
  ASSERT_NE(failingAlone.console.find("pixmason: "), std::string::npos) << failingAlone.console;
  ASSERT_EQ(savingAlone.console, "");
  ASSERT_NE(failingAlone.report, savingAlone.report);

  Outcome failingBeside, savingBeside;
  std::latch start(2);
  std::thread first([&] {
    start.arrive_and_wait();
    failingBeside = RunSession(failing, failingDirectory.Path());
  });
  std::thread second([&] {
    start.arrive_and_wait();
    savingBeside = RunSession(saving, savingDirectory.Path());
  });
  first.join();
  second.join();

  EXPECT_EQ(failingBeside.report, failingAlone.report);
  EXPECT_EQ(failingBeside.console, failingAlone.console);
  EXPECT_TRUE(SamePage(failingBeside.shown, failingAlone.shown));
  EXPECT_EQ(savingBeside.report, savingAlone.report);
  EXPECT_EQ(savingBeside.console, savingAlone.console);
  EXPECT_TRUE(SamePage(savingBeside.shown, savingAlone.shown));
  EXPECT_EQ(ReadWholeFile(savingDirectory.File("SAME.img")), savedAlone);
  EXPECT_TRUE(fs::is_directory(failingDirectory.File("SAME.img")));
  EXPECT_EQ(std::distance(fs::directory_iterator(failingDirectory.Path()), fs::directory_iterator()), 1)
      << "nothing of the other session's came into this directory";
}

}  // namespace
}  // namespace pm::test
