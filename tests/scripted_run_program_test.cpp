// The program runner: the screens it wires behind F4, F5 and F10, the
// question a window asks before it closes, and the one place where the fatal
// error ends a run.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/program.h"
#include "app/run_report.h"
#include "app/scripted_session.h"
#include "mouse/mouse_mode.h"
#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "support/scripted_run.h"

namespace pm {
namespace {

// The program's own screens are behind the keys: each of these runs is
// silent only because the real screen, not a stand-in, took its keys. The
// main loop would beep at Escape and at "x".
TEST(ProgramScreens, TheFunctionKeysReachTheRealScreens) {
  const struct {
    const char* script;
    ProgramExit exit;
    int quitRequested;
  } cases[] = {
      {"F5 Esc", ProgramExit::ScriptEnd, 0},       // the utilities menu leaves on Escape
      {"F4 \"x\" F4", ProgramExit::ScriptEnd, 0},  // the mouse mode drops keys without a sound
      {"F10 F4", ProgramExit::Quit, 1},            // the Save/Exit menu's exit, with nothing unsaved
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const test::ScriptedRun run = test::RunScript(c.script);
    EXPECT_EQ(run.result.beeps, 0);
    EXPECT_EQ(run.result.exit, c.exit);
    EXPECT_EQ(run.result.state.quitRequested, c.quitRequested);
  }
  EXPECT_EQ(test::RunScript("Esc \"x\"").result.beeps, 2) << "the main loop itself beeps at both";
}

// Screens that stand in for the real ones, to see the runner from inside.
class ProbeScreens final : public SubScreens {
 public:
  void MouseDrawingMode(Editor&) override {}
  void UtilitiesMenu(Editor& editor) override { unsavedSeen.push_back(editor.pc.HasUnsavedChanges()); }
  // An operation the system's own calls never make: Locate outside its
  // ranges is the system's fatal "Illegal function call".
  void SaveExitMenu(Editor& editor) override { editor.pc.screen().Locate(0, 1); }
  void AnimationPreview(Editor&) override {}
  std::vector<bool> unsavedSeen;
};

struct ProbedRun {
  ProgramResult result;
  std::vector<bool> unsavedSeen;
  std::string console;
  int finalMode = -1;
  std::size_t eventsLeft = 0;
};

ProbedRun RunWithProbes(const std::string& text) {
  ScriptParse parse = ParseScript(text);
  EXPECT_TRUE(parse.ok) << parse.error;
  ProbeScreens screens;
  ScriptedSession session(std::move(parse.script), {.subScreens = &screens});
  const SessionReport report = session.Run();
  ProbedRun probed;
  probed.result = report.result;
  probed.console = report.console;
  probed.unsavedSeen = screens.unsavedSeen;
  probed.finalMode = session.machine().screen().Mode();
  probed.eventsLeft = report.eventsLeft;
  return probed;
}

// The real mouse mode with stand-ins for the two menus: it must reach them
// through the screens it was given, as the main loop does, not call the real
// menus itself.
class MenuProbes final : public SubScreens {
 public:
  void MouseDrawingMode(Editor& editor) override {
    inMouseMode = true;
    pm::MouseDrawingMode(editor, *this);
    inMouseMode = false;
  }
  void UtilitiesMenu(Editor&) override { reached.push_back(inMouseMode ? "mouse: utilities" : "utilities"); }
  void SaveExitMenu(Editor&) override { reached.push_back(inMouseMode ? "mouse: save/exit" : "save/exit"); }
  void AnimationPreview(Editor&) override { reached.push_back("animation"); }
  bool inMouseMode = false;
  std::vector<std::string> reached;
};

TEST(ProgramRunner, TheMouseModeReachesTheMenusThroughTheSameScreensAsTheMainLoop) {
  ScriptParse parse = ParseScript("F5 F10 F4 F5 F10 F4 F10");
  ASSERT_TRUE(parse.ok) << parse.error;
  MenuProbes screens;
  ScriptedSession session(std::move(parse.script), {.subScreens = &screens});
  const SessionReport report = session.Run();
  EXPECT_EQ(report.result.beeps, 0);
  EXPECT_EQ(screens.reached,
            (std::vector<std::string>{"utilities", "save/exit", "mouse: utilities", "mouse: save/exit", "save/exit"}));
}

TEST(ProgramRunner, TellsTheHostWhetherTheDrawingHoldsUnsavedChanges) {
  const ProbedRun run = RunWithProbes("F5 Space F5 Right Space F5");
  EXPECT_EQ(run.unsavedSeen, (std::vector<bool>{false, true, true}));
}

TEST(ProgramRunner, AFatalErrorEndsTheRunWithTheReportAndItsKey) {
  // The report waits a moment, empties the buffer, then takes one key: the
  // Space after the wait. Right would only come after it.
  const ProbedRun run = RunWithProbes("Space F10 wait:600 Space Right");
  EXPECT_EQ(run.result.exit, ProgramExit::Fatal);
  EXPECT_EQ(run.result.fatalMessage, "Illegal function call");
  EXPECT_EQ(run.eventsLeft, 1u) << "the report took exactly one key";
  EXPECT_EQ(run.finalMode, 0) << "the run ends in text mode";
  EXPECT_EQ(run.result.state.imageSaved, 0) << "the state is the editor's at the failure";
  EXPECT_EQ(run.console.rfind("Illegal function call in module PIXMASON at address ", 0), 0u) << run.console;
  EXPECT_NE(run.console.find("\nHit any key to return to system\n"), std::string::npos) << run.console;

  EXPECT_EQ(ExitStatusOf(run.result.exit), exit_status::kFatal);
  const std::string report = FormatReport(run.result);
  EXPECT_EQ(report.substr(0, report.find('\n')), "exit: fatal Illegal function call");
}

TEST(ProgramRunner, AScriptThatRunsOutDuringTheFatalReportStillEndsItAsFatal) {
  const ProbedRun run = RunWithProbes("F10");
  EXPECT_EQ(run.result.exit, ProgramExit::Fatal);
  EXPECT_EQ(run.finalMode, 0);
}

}  // namespace
}  // namespace pm
