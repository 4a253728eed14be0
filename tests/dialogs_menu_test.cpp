// The Save/Exit menu itself: its panel and help, the keys that beep, the
// exit with its question, the messages that stay for a second, and the real
// executable saving, failing and loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/image_files.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/panel_text.h"
#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/shot_reader.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

// Twelve rows of 17 characters, trailing spaces included, since each row is compared whole with
// what PanelRows reads from the screen.
const std::vector<std::string> kSaveExitHelp = {"      HELP       ", "Select from one  ", "of the Available ",
                                                "Fkey functions.  ", "F1- This help    ", "F2- Save Image to",
                                                "    QB Bsave file", "    or Basic Prog", "F3- Load Image   ",
                                                "    from QB Bsave", "F4- Exit Program ", "<ESC> to Return  "};

// The help swallows the keys the menu would act on: F2 and F4 pressed there neither save nor quit,
// and quitRequested staying 0 proves it for F4. Escape closes the help only, so the last shot
// shows the menu's panel again.
TEST(DialogsMenu, PanelAndHelpUntilEscape) {
  ScratchDirectory scratch("menu_panels");
  const ScriptedRun run =
      RunScript("F10 shot:menu.png F1 shot:help.png \"x\" Enter F2 F4 Right shot:help_kept.png Esc shot:again.png",
                {.directory = scratch.Path()});
  EXPECT_EQ(run.result.beeps, 0) << "the help ignores keys without a sound";
  EXPECT_EQ(run.result.state.quitRequested, 0);
  const struct {
    const char* shot;
    const std::vector<std::string>* panel;
  } shots[] = {{"menu.png", &kSaveExitPanel},
               {"help.png", &kSaveExitHelp},
               {"help_kept.png", &kSaveExitHelp},
               {"again.png", &kSaveExitPanel}};
  for (const auto& s : shots) {
    SCOPED_TRACE(s.shot);
    const Page page = ReadShot(scratch.File(s.shot));
    EXPECT_EQ(PanelRows(page), *s.panel);
  }
}

// Only F1 to F4 and Escape mean something here; the rest beep and leave the
// menu open (the last F4 shows it is still there).
TEST(DialogsMenu, OtherKeysBeep) {
  ScratchDirectory scratch("menu_beeps");
  const ScriptedRun run =
      RunScript("F10 Enter \"x\" Right Space F5 F10 F12 Tab shot:menu.png F4", {.directory = scratch.Path()});
  // Enter, x, Right, Space, F5, F10, F12 and Tab make eight. The first F10 opens the menu and is
  // silent; the second is pressed inside it and beeps. F4 then quits without a question because
  // nothing was drawn.
  EXPECT_EQ(run.result.beeps, 8);
  EXPECT_EQ(PanelRows(ReadShot(scratch.File("menu.png"))), kSaveExitPanel);
  EXPECT_EQ(run.result.exit, ProgramExit::Quit);
}

// One script for the whole program and the state it must end in. The name also becomes part of the
// scratch directory and of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ExitCase {
  const char* name;
  std::string script;
  ProgramExit exit;
  int quitRequested;
  int beeps;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class DialogsExit : public testing::TestWithParam<ExitCase> {};

TEST_P(DialogsExit, AsksOnlyWhileTheDrawingIsUnsaved) {
  const ExitCase& c = GetParam();
  ScratchDirectory scratch(std::string("exit_") + c.name);
  const ScriptedRun run = RunScript(c.script, {.directory = scratch.Path()});
  EXPECT_EQ(run.result.exit, c.exit);
  EXPECT_EQ(run.result.state.quitRequested, c.quitRequested);
  EXPECT_EQ(run.result.beeps, c.beeps);
}

// Space paints a cell and so makes the drawing unsaved. While the question stands, keys other than
// Y and N are dropped without a beep: in the third case x, Enter, Escape and even F4 leave the
// count at 0 until Y is read.
const ExitCase kExitCases[] = {
    {"NothingUnsavedLeavesAtOnce", "F10 F4", ProgramExit::Quit, 1, 0},
    {"UnsavedAndYes", "Space F10 F4 \"y\"", ProgramExit::Quit, 1, 0},
    {"UnsavedAndOtherKeysThenYes", "Space F10 F4 \"x\" Enter Esc F4 \"Y\"", ProgramExit::Quit, 1, 0},
    // "N" closes the menu too: the Escape that follows is the main loop's,
    // which beeps.
    {"UnsavedAndNo", "Space F10 F4 \"n\" Esc", ProgramExit::ScriptEnd, 0, 1},
    {"SavedLeavesAtOnce", "Space F10 F2 Esc \"A\" \"CAT\" Enter F4", ProgramExit::Quit, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogsExit, testing::ValuesIn(kExitCases),
                         [](const testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

TEST(DialogsMenu, NoToTheExitQuestionReturnsToEditing) {
  ScratchDirectory scratch("exit_no_editing");
  const ScriptedRun run =
      RunScript("Space F10 F4 shot:question.png \"N\" shot:editing.png Right", {.directory = scratch.Path()});
  EXPECT_EQ(ReadCells(ReadShot(scratch.File("question.png")), 23, 1, 55, 7),
            "Your Image has NOT been saved, Continue with Exit (Y/N)");
  const Page editing = ReadShot(scratch.File("editing.png"));
  EXPECT_EQ(MessageLine(editing), std::string(60, ' '));
  EXPECT_EQ(ReadCells(editing, 14, 63, 17, 14), "<F10> Save / Exit") << "the main menu is back";
  // Right beeps inside the menu, so a moved crosshair shows that the main loop read this key.
  EXPECT_EQ(run.result.state.cursorX, 11) << "the arrow moved the crosshair";
  EXPECT_EQ(run.result.state.quitRequested, 0);
  // Answering N must leave the drawing marked unsaved, or a later F4 would quit without asking.
  EXPECT_EQ(run.result.state.imageSaved, 0);
}

// The messages that stay on the message line for a second.
TEST(DialogsMenu, MessagesThatStayForASecond) {
  // The cases share this directory and run in order, so CAT.img from the first two is still there
  // for "load". The list is in name order, CAT.img before SMALL.img, and Down moves to the 2 x 2
  // image. As that is smaller than the window, the first Escape ends the placing and the second
  // closes the menu.
  ScratchDirectory scratch("menu_messages");
  WriteImageFile(scratch.File("SMALL.img"), 2, 2, {1, 2, 3, 4});
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> messages;
  } cases[] = {
      {"image file", "F10 F2 Esc \"A\" \"CAT\" Enter Esc", {"Save Complete"}},
      {"both files", "F10 F2 Esc \"C\" \"CAT\" Enter Enter Esc", {"Save Complete"}},
      {"no save", "F10 F2 Esc \"D\" Esc", {}},
      {"load", "F10 F3 Down Enter Esc Esc", {"Load Complete"}},
      {"load refused", "Space F10 F3 \"N\" Esc", {"Load file Terminated"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunScriptRecordingPauses(c.script, {.directory = scratch.Path()}).messages, c.messages);
  }
}

// The real executable, as a user's script runs it.
TEST(DialogsExecutable, SavesBothFilesAndQuits) {
  ScratchDirectory scratch("exe_save");
  // The second Enter accepts the array name offered for the source program. The menu is then left
  // and opened again, so F4 quitting at once shows that the saved mark outlasts the menu.
  const BinaryRun run = RunPixmason(PaintScript(kSampleDrawing) + "F10 F2 Esc \"C\" \"HOUSE\" Enter Enter Esc F10 F4",
                                    "", scratch.Path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.report.at("exit"), "quit");
  EXPECT_EQ(run.report.at("imageSaved"), "1");
  EXPECT_EQ(run.report.at("quitRequested"), "1");
  // Escape at the crop box keeps the whole tablet, so the size doesn't depend on what was painted:
  // 7 bytes of BSAVE header and 1208 of data for 40 x 30 cells.
  EXPECT_EQ(fs::file_size(fs::path(scratch.Path()) / "HOUSE.img"), 1215u);
  EXPECT_TRUE(fs::is_regular_file(fs::path(scratch.Path()) / "HOUSE.bas"));
}

TEST(DialogsExecutable, FailedSaveGoesOnInTheMenu) {
  ScratchDirectory scratch("exe_failed_save");
  // A directory under the target name makes the save fail whatever the user's permissions are,
  // even for root.
  fs::create_directory(scratch.File("CAT.img"));
  const BinaryRun run =
      RunPixmason(PaintScript(kSampleDrawing) + "F10 F2 Esc \"A\" \"CAT\" Enter F4 \"N\"", "", scratch.Path());
  // A failed save doesn't change the exit status. The failure shows in the one beep, in imageSaved
  // and on standard error, and F4 still asks its question because the drawing is unsaved.
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.report.at("exit"), "script-end");
  EXPECT_EQ(run.report.at("beeps"), "1");
  EXPECT_EQ(run.report.at("imageSaved"), "0");
  EXPECT_TRUE(fs::is_directory(scratch.File("CAT.img")));
  EXPECT_NE(run.standardError.find("Bad file mode"), std::string::npos);
}

TEST(DialogsExecutable, LoadsAndMovesASmallImage) {
  ScratchDirectory scratch("exe_load");
  WriteImageFile(scratch.File("DOT.img"), 1, 1, {13});
  // The image starts at (0,0); one step right and two down put its single pixel at (1,2). The
  // first Escape ends the placing, the second leaves the menu.
  const BinaryRun run = RunPixmason("F10 F3 Enter Right Down Down Esc Esc", "", scratch.Path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.report.at("cropLeft"), "999");
  EXPECT_EQ(run.report.at("cropRight"), "0");
  // Stops here when the run left no screenshot, as the checks below read pixels from it.
  ASSERT_TRUE(run.haveShot);
  EXPECT_EQ(ImageWindowPixel(run.shot, 1, 2), 13);
  // The starting pixel must be background again, or the move would have left a copy behind.
  EXPECT_EQ(ImageWindowPixel(run.shot, 0, 0), 0);
  EXPECT_EQ(TabletCell(run.shot, 1, 2), 13);
}

}  // namespace
}  // namespace pm::test
