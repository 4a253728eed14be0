// pixmason --headless as a user runs it: the report, the exit statuses, the
// screenshots, scripts from standard input, and scripts it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "editor/work_area.h"
#include "platform/hosts/png_writer.h"
#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/shot_reader.h"
#include "support/whole_file.h"

namespace pm {
namespace {

namespace fs = std::filesystem;
using test::BinaryRun;
using test::ProcessOptions;
using test::ProcessRun;
using test::ReadWholeFile;
using test::RunPixmason;
using test::RunProcess;
using test::ScratchDirectory;

// The whole report is compared as one string, so a missing, extra or reordered field fails the
// test. The script moves one cell right and one down: each step is 10 pixels and the cursor starts
// at (1, 1), which gives 11 and 11.
TEST(ScriptedExecutable, ReportsEveryFieldInItsOwnLineAndReadsTheScriptFromStandardInput) {
  ScratchDirectory scratch("executable_report");
  // The lone "-" after --script selects standard input. The relative report path resolves in the
  // scratch directory, the child's working directory.
  const ProcessRun run = RunProcess({"--headless", "--script", "-", "--report", "report.txt"},
                                    "Right Down Space # and a comment\nF7\n", scratch.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(ReadWholeFile(scratch.File("report.txt")),
            "exit: script-end\n"
            "beeps: 1\n"
            "currentColour: 0\n"
            "backgroundColour: 0\n"
            "cropTop: 999\n"
            "cropBottom: 0\n"
            "cropLeft: 999\n"
            "cropRight: 0\n"
            "quitRequested: 0\n"
            "imageSaved: 0\n"
            "mousePresent: 1\n"
            "cursorX: 11\n"
            "cursorY: 11\n");
}

// A refused display still leaves a report and a shot, so exit status 3 comes with the same outputs
// as a normal end. An empty script is valid and ends with script-end.
TEST(ScriptedExecutable, EachWayOutHasItsExitWordAndStatus) {
  const struct {
    const char* name;
    const char* script;
    const char* arguments;
    int status;
    const char* exit;
  } cases[] = {
      {"script_end", "Right", "", 0, "script-end"},
      {"quit", "F10 F4", "", 0, "quit"},
      {"mono", "Space", "--display mono", 3, "refused"},
      {"none", "Space", "--display none", 3, "refused"},
      {"colour_named", "", "--display colour --no-mouse", 0, "script-end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One directory per case keeps a report or shot left by one case from satisfying the next.
    ScratchDirectory scratch(std::string("executable_exit_") + c.name);
    const BinaryRun run = RunPixmason(c.script, c.arguments, scratch.Path());
    EXPECT_EQ(run.exitStatus, c.status) << run.standardError;
    // at() throws when the field is missing, where operator[] would quietly add an empty one.
    EXPECT_EQ(run.report.at("exit"), c.exit);
    EXPECT_TRUE(run.haveShot);
  }
}

TEST(ScriptedExecutable, TheFinalShotIsTheLastGraphicsPageEvenAfterTextMode) {
  ScratchDirectory scratch("executable_final_shot");
  // Leaving the program returns to text mode, which clears the screen; the
  // shot still shows the editor as it was last seen.
  const BinaryRun run = RunPixmason("Space F10 F4 \"y\"", "", scratch.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.report.at("exit"), "quit");
  ASSERT_TRUE(run.haveShot);
  // Cells fill the pixels from 10n + 1 to 10n + 8, so coordinates that are multiples of 10, such
  // as (0, 0) and (400, 300), lie on grid lines whatever the cells hold.
  EXPECT_EQ(run.shot.At(0, 0), kGridColour);
  EXPECT_EQ(run.shot.At(400, 300), kGridColour);
}

TEST(ScriptedExecutable, ScreenshotsHoldTheSixteenColourNumbersAsPaletteIndices) {
  ScratchDirectory scratch("executable_png");
  Page page;
  for (int y = 0; y < kPageHeight; ++y) {
    // Bands 40 pixels wide shift by one colour on each row, so swapped rows or a wrong stride
    // would show. Pixel (80, 15) gets (2 + 15) % 16 = 1.
    for (int x = 0; x < kPageWidth; ++x) page.pixels[y * kPageWidth + x] = static_cast<std::uint8_t>((x / 40 + y) % 16);
  }
  std::string error;
  ASSERT_TRUE(WritePagePng(scratch.File("all.png"), page, error)) << error;
  // ReadShot checks the size, the 8-bit indices and the palette's 16 EGA
  // colours in order.
  EXPECT_TRUE(test::ReadShot(scratch.File("all.png")).pixels == page.pixels);

  // This path is relative to the test's own working directory, not the scratch directory, and
  // relies on there being no such folder there.
  EXPECT_FALSE(WritePagePng("missing/folder/x.png", page, error));
  EXPECT_FALSE(error.empty());
}

TEST(ScriptedExecutable, ARefusedScriptRunsNothingAndNamesTheTokenAndLine) {
  ScratchDirectory scratch("executable_refused_script");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the child opens it.
  std::ofstream(scratch.File("bad.txt")) << "Right\n  Space shot:early.png\nSpace Jump\n";
  const ProcessRun run = RunProcess(
      {"--headless", "--script", "bad.txt", "--shot", "end.png", "--report", "report.txt"}, "", scratch.Path());
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardError, "pixmason: bad.txt: line 3: unknown token: \"Jump\"\n");
  for (const char* file : {"early.png", "end.png", "report.txt"}) EXPECT_FALSE(fs::exists(scratch.File(file))) << file;

  // 1.5 lies inside the range the message gives, so it is the fraction that is refused.
  const ProcessRun fromInput = RunProcess({"--headless", "--script", "-"}, "wait:1.5", scratch.Path());
  EXPECT_EQ(fromInput.exitStatus, 2);
  EXPECT_EQ(fromInput.standardError,
            "pixmason: standard input: line 1: bad number (0..86400000 milliseconds): \"wait:1.5\"\n");
}

// From a pipe the script runs as it arrives: each shot is written while the
// pipe is still open, and a bad token part-way stops the run there, as
// refused, with nothing more written.
TEST(ScriptedExecutable, AScriptFromAPipeThatStaysOpenRunsAsItArrives) {
  ScratchDirectory scratch("executable_pipe");
  struct Run {
    std::string more;  // written after the first shot has appeared
    int exitStatus;    // once the pipe is closed
    std::string standardError;
  };
  const Run runs[] = {
      {"Right shot:second.png\n", 0, ""},
      {"Right\nshot:second.png Jump shot:third.png\n", 2,
       "pixmason: standard input: line 3: unknown token: \"Jump\"\n"},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.more);
    // Both runs share the directory, and a shot left from the first would make the wait below
    // succeed at once.
    for (const char* file : {"first.png", "second.png", "third.png"}) fs::remove(scratch.File(file));
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(input[0], STDIN_FILENO);
      // While the child held a write end of its own input, it would never see end of file, and the
      // waitpid below would not return.
      close(input[1]);
      // The child, not this process, works in the scratch directory.
      if (chdir(scratch.Path().c_str()) != 0) _exit(126);
      // This must follow chdir, so that errors.txt lands in the scratch directory. _exit leaves
      // without running the exit handlers or flushing the stdio buffers copied from the test
      // process.
      if (std::freopen("errors.txt", "w", stderr) == nullptr) _exit(126);
      // execl returns only on failure, so 127 means the program could not be started. The argument
      // list is variadic and needs a null of pointer type to end it.
      execl(PM_PIXMASON, PM_PIXMASON, "--headless", "--script", "-", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(input[0]);
    // Polls every 5 ms for up to 20 seconds. It tells only that the file exists, so the pixels are
    // read after the child has exited.
    auto written = [&](const char* file) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!fs::exists(scratch.File(file)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return fs::exists(scratch.File(file));
    };
    // F2 Down Esc changes the current colour from 0 to 1, and Space puts it in the cell under the
    // cursor, which the last check reads at (1, 1).
    const std::string first = "F2 Down Esc Space shot:first.png\n";
    ASSERT_EQ(write(input[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    EXPECT_TRUE(written("first.png")) << "the first shot, with the pipe still open";
    ASSERT_EQ(write(input[1], r.more.data(), r.more.size()), static_cast<ssize_t>(r.more.size()));
    EXPECT_TRUE(written("second.png")) << "the second shot, with the pipe still open";
    // Closing the last write end is what ends the script in the first run, so it must come before
    // waitpid.
    close(input[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, not after death by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), r.exitStatus);
    EXPECT_EQ(ReadWholeFile(scratch.File("errors.txt")), r.standardError);
    EXPECT_FALSE(fs::exists(scratch.File("third.png")));
    EXPECT_EQ(test::ReadShot(scratch.File("first.png")).At(1, 1), 1) << "the cell set before the first shot";
  }
}

// Files that fail give status 4, apart from 2 for a bad script and 3 for a refused display.
TEST(ScriptedExecutable, FilesItCannotReadOrWriteFailTheRun) {
  ScratchDirectory scratch("executable_files");
  const ProcessRun missing = RunProcess({"--headless", "--script", "missing.txt"}, "", scratch.Path());
  EXPECT_EQ(missing.exitStatus, 4);
  EXPECT_EQ(missing.standardError, "pixmason: cannot read the script missing.txt\n");

  std::ofstream(scratch.File("ok.txt")) << "Right";
  const struct {
    const char* option;
    const char* path;
  } outputs[] = {{"--shot", "no/folder/end.png"}, {"--report", "no/folder/report.txt"}};
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.option);
    const ProcessRun run =
        RunProcess({"--headless", "--script", "ok.txt", output.option, output.path}, "", scratch.Path());
    EXPECT_EQ(run.exitStatus, 4);
    // Only this part of the message is pinned. The option is wrapped in std::string so that ==
    // compares characters, not addresses.
    EXPECT_NE(
        run.standardError.find(std::string("cannot write the ") +
                               (output.option == std::string("--shot") ? "screenshot " : "report ") + output.path),
        std::string::npos)
        << run.standardError;
  }
  const ProcessRun shot = RunProcess({"--headless", "--script", "-"}, "shot:no/folder/x.png Right", scratch.Path());
  EXPECT_EQ(shot.exitStatus, 4);
  EXPECT_NE(shot.standardError.find("cannot write shot:no/folder/x.png (line 1)"), std::string::npos)
      << shot.standardError;
}

// With standard error a pipe nobody reads any more, the first message (a
// save refused because a directory has the file's name) fails to be written
// and the run goes on to its end, its report written.
TEST(ScriptedExecutable, AStandardErrorNobodyReadsEndsNothing) {
  ScratchDirectory scratch("executable_closed_stderr");
  const std::string work = scratch.File("work");
  fs::create_directories(work + "/CAT.img");
  ProcessOptions options;
  // The report path comes from the scratch directory, while the child runs in work below it.
  options.arguments = {"--headless", "--script", "-", "--report", scratch.File("report.txt")};
  options.standardInput = "Space F10 F2 Esc \"A\" \"CAT\" Enter Esc F2 Down Esc";
  options.directory = work;
  options.standardErrorClosed = true;
  const ProcessRun run = RunProcess(options);
  EXPECT_EQ(run.exitStatus, 0);
  // F2 Down Esc comes after the refused save in the script, so colour 1 in the report proves that
  // the keys after the failed message still ran.
  EXPECT_NE(ReadWholeFile(scratch.File("report.txt")).find("currentColour: 1\n"), std::string::npos)
      << "the run did not reach its end";
}

}  // namespace
}  // namespace pm
