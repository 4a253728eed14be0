// The utilities menu (F5) through the whole program: the clear with its
// question, the keys that beep, help, and keys that end a pause early.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/scripted_run.h"

namespace pm::test {
namespace {

// Colour 1 on the top-left cell: the drawing holds an unsaved change.
const std::string kOneCellPainted = "F2 Down Esc Space ";

struct ClearCase {
  const char* name;
  std::string script;
  std::string sameScreenAs;  // a run that must leave page 0 exactly the same
  int imageSaved;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class UtilitiesClear : public testing::TestWithParam<ClearCase> {};

TEST_P(UtilitiesClear, AsksOnlyWhileUnsavedAndClearsOnYes) {
  const ClearCase& c = GetParam();
  const ScriptedRun run = RunScript(c.script);
  EXPECT_TRUE(run.page0.pixels == RunScript(c.sameScreenAs).page0.pixels);
  EXPECT_EQ(run.result.state.imageSaved, c.imageSaved);
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_EQ(run.result.exit, ProgramExit::ScriptEnd);
}

// A cleared drawing on background 0 looks exactly like one never painted.
const ClearCase kClearCases[] = {
    {"LowerCaseYesClears", kOneCellPainted + "F5 F2 \"y\" Esc", "F2 Down Esc F5 Esc", 1},
    {"UpperCaseYesClears", kOneCellPainted + "F5 F2 \"Y\" Esc", "F2 Down Esc F5 Esc", 1},
    // Every other key is read and dropped without a sound, F2 and Esc too.
    {"OtherKeysAreIgnoredUntilAnAnswer", kOneCellPainted + "F5 F2 \"a\" Enter Esc F2 Space Up \"7\" \"y\" Esc",
     "F2 Down Esc F5 Esc", 1},
    {"LowerCaseNoKeepsTheDrawing", kOneCellPainted + "F5 F2 \"n\" Esc", kOneCellPainted + "F5 Esc", 0},
    {"UpperCaseNoKeepsTheDrawing", kOneCellPainted + "F5 F2 \"N\" Esc", kOneCellPainted + "F5 Esc", 0},
    // Character entry leaves imageSaved at 1, so F2 clears its glyph at once;
    // had it asked, the Esc would be dropped and the run end in the question.
    {"NothingUnsavedClearsWithoutAsking", "F5 F12 \"65\" Enter F2 Esc", "F5 Esc", 1},
};

INSTANTIATE_TEST_SUITE_P(Utilities, UtilitiesClear, testing::ValuesIn(kClearCases),
                         [](const testing::TestParamInfo<ClearCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST(UtilitiesMenu, EveryKeyItDoesNotUseBeepsOnceAndChangesNothing) {
  // Twelve keys, the main loop's own among them.
  const ScriptedRun run =
      RunScript(kOneCellPainted + "F5 Up Down Left Right Space Enter \"a\" \"2\" F5 F6 F10 Tab Esc");
  EXPECT_EQ(run.result.beeps, 12);
  EXPECT_TRUE(run.page0.pixels == RunScript(kOneCellPainted + "F5 Esc").page0.pixels);
  EXPECT_EQ(run.result.state.cursorX, 1);
  EXPECT_EQ(run.result.state.cursorY, 1);
  EXPECT_EQ(run.result.state.imageSaved, 0);
}

// The help waits for Escape and drops every other key silently, including
// the menu's own F2 and F12; a second Escape then leaves the menu.
TEST(UtilitiesMenu, HelpIgnoresEveryKeyButEscape) {
  const ScriptedRun run = RunScript(kOneCellPainted + "F5 F1 F2 \"y\" F3 F4 F12 Up Esc Esc Right");
  EXPECT_EQ(run.result.beeps, 0);
  EXPECT_EQ(run.result.state.cursorX, 11);
  EXPECT_EQ(run.result.state.imageSaved, 0);
  EXPECT_TRUE(run.page0.pixels == RunScript(kOneCellPainted + "F5 Esc Right").page0.pixels);
}

struct PauseCase {
  const char* name;
  std::string script;
  int beeps;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class UtilitiesPause : public testing::TestWithParam<PauseCase> {};

// A key pressed during the one-second pause ends it and stays in the buffer,
// so the menu reads it next. The Right after it is the main loop's, which
// moves the crosshair only once the menu is gone.
TEST_P(UtilitiesPause, KeyPressedDuringThePauseIsTheMenusNextCommand) {
  const PauseCase& c = GetParam();
  const ScriptedRun run = RunScript(c.script);
  EXPECT_EQ(run.result.beeps, c.beeps);
  EXPECT_EQ(run.result.state.cursorX, 11);
}

const PauseCase kPauseCases[] = {
    {"EscapeDuringTheAnimationNoticeLeavesTheMenu", "F5 F4 wait:300 Esc Right", 0},
    {"EscapeDuringTheRefusalLeavesTheMenu", "F5 F3 wait:300 Esc Right", 1},
    {"OtherKeyDuringTheNoticeIsReadAndBeeps", "F5 F4 wait:300 Up Esc Right", 1},
    {"NoticeEndsOnItsOwnWithoutAKey", "F5 F4 wait:1500 Esc Right", 0},
};

INSTANTIATE_TEST_SUITE_P(Utilities, UtilitiesPause, testing::ValuesIn(kPauseCases),
                         [](const testing::TestParamInfo<PauseCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace pm::test
