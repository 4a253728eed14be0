// Recovery copies through the real executable's scripted run with
// --state-dir: what a run leaves behind for each way it ends, the offer at
// the next start, and that the copy follows every change of the drawing
// without the command that made it taking part. And an ending signal, raised
// for real in this process, during an in-process session.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ending_signals.h"
#include "app/recovery_copy.h"
#include "app/scripted_session.h"
#include "platform/fatal_error.h"
#include "support/page_text.h"
#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/shot_reader.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

constexpr int kImageLeft = 426, kImageTop = 21;

// A scratch directory with a working directory and a state directory in it.
struct Place {
  explicit Place(const std::string& name) : scratch(name) { fs::create_directories(Work()); }
  std::string Work() const { return scratch.File("work"); }
  std::string State() const { return scratch.File("state"); }
  RecoveryStore Store() const { return RecoveryStore(State(), fs::canonical(Work()).string()); }
  ScratchDirectory scratch;
};

struct HeadlessRun {
  ProcessRun process;
  std::map<std::string, std::string> report;
  Page shot{};
};

// pixmason --headless on `script` in the place's working directory, with
// --state-dir unless `withStateDirectory` is false.
HeadlessRun RunHeadless(const Place& place, const std::string& script, bool withStateDirectory = true,
                        const std::map<std::string, std::optional<std::string>>& environment = {}) {
  static int runs = 0;
  const std::string name = std::to_string(runs++);
  const std::string scriptPath = place.scratch.File("script" + name), shot = place.scratch.File("shot" + name + ".png"),
                    report = place.scratch.File("report" + name);
  WriteWholeFile(scriptPath, script);
  ProcessOptions options;
  options.arguments = {"--headless", "--script", scriptPath, "--shot", shot, "--report", report};
  if (withStateDirectory) {
    options.arguments.push_back("--state-dir");
    options.arguments.push_back(place.State());
  }
  options.directory = place.Work();
  options.environmentChanges = environment;
  HeadlessRun run;
  run.process = RunProcess(options);
  for (std::string line; const char c : ReadWholeFile(report)) {
    if (c != '\n') {
      line += c;
      continue;
    }
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) run.report[line.substr(0, colon)] = line.substr(colon + 2);
    line.clear();
  }
  if (fs::exists(shot)) run.shot = ReadShot(shot);
  return run;
}

// Colour 1 in cells (0, 0) and (1, 0), the crosshair back on cell (0, 0).
const std::string kDrawTwoCells = "F2 Down Esc Space Right Space Left ";

RecoveryDrawing TwoCells() {
  RecoveryDrawing drawing;
  drawing.drawing.pixels[0] = drawing.drawing.pixels[1] = 1;
  drawing.currentColour = 1;
  return drawing;
}

TEST(Recovery, WhatEachEndingLeavesBehind) {
  struct Case {
    const char* what;
    std::string script;
    std::optional<RecoveryDrawing> kept;  // the copy afterwards, or none
  };
  RecoveryDrawing onBlue = TwoCells();
  onBlue.drawing.background = 1;
  onBlue.currentColour = 1;
  for (std::uint8_t& pixel : onBlue.drawing.pixels) pixel = 1;
  const Case cases[] = {
      {"the script ends with the drawing unsaved", kDrawTwoCells, TwoCells()},
      {"saved, then the script ends", kDrawTwoCells + "F10 F2 Esc \"A\" \"CAT\" Enter", std::nullopt},
      {"saved, drawn again, then the script ends",
       kDrawTwoCells + "F10 F2 Esc \"A\" \"CAT\" Enter Esc Right Right Space",
       [] {
         RecoveryDrawing drawing = TwoCells();
         drawing.drawing.pixels[2] = 1;
         return drawing;
       }()},
      {"quit, leaving the unsaved drawing", kDrawTwoCells + "F10 F4 \"Y\"", std::nullopt},
      {"a background colour repaints every pixel", kDrawTwoCells + "F3 Esc", onBlue},
      {"nothing drawn", "Right Down", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Place place("recovery_endings");
    const HeadlessRun run = RunHeadless(place, c.script);
    EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
    const std::optional<RecoveryDrawing> kept = place.Store().Read();
    ASSERT_EQ(kept.has_value(), c.kept.has_value());
    if (kept) {
      EXPECT_EQ(*kept, *c.kept);
    }
    EXPECT_EQ(
        fs::exists(place.State()) ? std::distance(fs::directory_iterator(place.State()), fs::directory_iterator{}) : 0,
        c.kept ? 1 : 0)
        << "the copy and nothing else";
  }
}

// The copy goes through the program's safe writer: each write leaves one
// whole copy and no temporary, the copy is the user's alone whatever the
// umask, and a state directory that cannot be written is a reason, not a
// half-written file.
TEST(Recovery, TheCopyIsWrittenWholeAndPrivate) {
  const Place place("recovery_store_writes");
  const RecoveryStore store = place.Store();
  const mode_t previous = umask(0);
  RecoveryDrawing first = TwoCells();
  std::string error;
  const bool wroteFirst = store.Write(first, error);
  RecoveryDrawing second = first;
  second.drawing.pixels[kDrawingPixels - 1] = 15;
  second.drawing.background = 3;
  const bool wroteSecond = store.Write(second, error);
  umask(previous);
  ASSERT_TRUE(wroteFirst && wroteSecond) << error;
  EXPECT_EQ(store.Read(), second);
  EXPECT_EQ(fs::status(store.CopyPath()).permissions(), fs::perms(0600));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(place.State())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{fs::path(store.CopyPath()).filename().string()});

  // A file where the state directory should be.
  const Place blocked("recovery_store_blocked");
  WriteWholeFile(blocked.State(), "not a directory");
  error.clear();
  EXPECT_FALSE(blocked.Store().Write(first, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadWholeFile(blocked.State()), "not a directory");
}

TEST(Recovery, TheNextStartOffersTheKeptDrawing) {
  const Place place("recovery_offer");
  const HeadlessRun first = RunHeadless(place, kDrawTwoCells);
  ASSERT_TRUE(place.Store().Read());

  // The question stands on the message line before the main loop reads a key.
  const HeadlessRun asked = RunHeadless(place, "shot:" + place.scratch.File("asked.png") + " \"Y\"");
  const Page question = ReadShot(place.scratch.File("asked.png"));
  EXPECT_EQ(ReadCells(question, 23, 1, 59, 7), "An unsaved Image was kept from a past run, Restore it (Y/N)");

  // Y: the same page as the run that drew it, unsaved, and the copy stays.
  EXPECT_EQ(asked.report.at("imageSaved"), "0");
  EXPECT_EQ(asked.report.at("currentColour"), "1");
  int differing = 0;
  for (std::size_t i = 0; i < first.shot.pixels.size(); ++i) differing += first.shot.pixels[i] != asked.shot.pixels[i];
  EXPECT_EQ(differing, 0) << "pixels differ from the page the drawing was made on";
  EXPECT_EQ(place.Store().Read(), TwoCells());

  // Keys other than Y and N are ignored; N discards the copy and starts empty.
  const HeadlessRun declined = RunHeadless(place, "Space F10 \"x\" \"n\"");
  EXPECT_EQ(declined.report.at("imageSaved"), "1");
  EXPECT_EQ(declined.report.at("beeps"), "0");
  EXPECT_EQ(declined.shot.At(kImageLeft, kImageTop), 0);
  EXPECT_FALSE(place.Store().Read());
  EXPECT_FALSE(fs::exists(place.Store().CopyPath()));

  // With nothing kept, nothing is asked: the first key is the main loop's.
  const HeadlessRun plain = RunHeadless(place, "F2 Down Esc Space F10 F4 \"Y\"");
  EXPECT_EQ(plain.report.at("exit"), "quit");
}

TEST(Recovery, OneCopyPerWorkingDirectory) {
  const Place place("recovery_two_directories");
  const Place other("recovery_two_directories_other");
  RunHeadless(place, kDrawTwoCells);
  // The other directory's run sees no copy of its own and asks nothing.
  const HeadlessRun elsewhere = RunHeadless(other, "F2 Down Down Esc Space", true);
  EXPECT_EQ(elsewhere.report.at("currentColour"), "2");
  EXPECT_EQ(place.Store().Read(), TwoCells());
  EXPECT_NE(place.Store().CopyPath(), other.Store().CopyPath());
}

TEST(Recovery, TheScriptedRunKeepsNothingWithoutStateDirectory) {
  const Place place("recovery_no_state_directory");
  const std::string home = place.scratch.File("home");
  fs::create_directories(home);
  const HeadlessRun run =
      RunHeadless(place, kDrawTwoCells, false, {{"HOME", home}, {"XDG_STATE_HOME", place.scratch.File("xdg_state")}});
  EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
  EXPECT_TRUE(fs::is_empty(home));
  EXPECT_FALSE(fs::exists(place.scratch.File("xdg_state")));
}

TEST(Recovery, ADamagedCopyIsNeitherOfferedNorRemoved) {
  const Place place("recovery_damaged");
  RunHeadless(place, kDrawTwoCells);
  const std::string copy = place.Store().CopyPath();
  std::string text = ReadWholeFile(copy);
  text.resize(text.size() / 2);
  WriteWholeFile(copy, text);
  const HeadlessRun run = RunHeadless(place, "F2 Down Down Esc");
  EXPECT_EQ(run.report.at("currentColour"), "2") << "the first key went to a question";
  EXPECT_EQ(ReadWholeFile(copy), text);
}

// A real SIGTERM to this process in the middle of an in-process session: the
// run ends at its next input read, as a signalled run, with the drawing kept.
TEST(RecoverySignal, ASignalEndsTheRunKeepingTheDrawing) {
  const Place place("recovery_signal");
  InstallEndingSignals();
  ScriptParse parse = ParseScript(kDrawTwoCells + "Right Right Right Space Down Down");
  ASSERT_TRUE(parse.ok) << parse.error;
  int passes = 0;
  SessionOptions options;
  options.machine.directory = place.Work();
  options.program = {.stateDirectory = place.State(), .watchSignals = true};
  // After the two cells and the move back: the sixth pass of the main loop.
  options.onMainLoopPass = [&passes](const Editor&) {
    if (++passes == 6) raise(SIGTERM);
  };
  ScriptedSession session(std::move(parse.script), std::move(options));
  const SessionReport report = session.Run();
  EXPECT_EQ(EndingSignal(), SIGTERM);
  EXPECT_EQ(report.result.exit, ProgramExit::Signalled);
  EXPECT_EQ(report.result.signal, SIGTERM);
  EXPECT_EQ(report.result.recoveryCopy, place.Store().CopyPath());
  EXPECT_EQ(place.Store().Read(), TwoCells()) << "the keys after the signal were not handled";
  EXPECT_GT(report.eventsLeft, 0u);
}

// A fatal error keeps the unsaved drawing as a crash would, and the report
// that then covers the screen is not taken for the drawing.
TEST(Recovery, AFatalErrorKeepsTheDrawingAsItWas) {
  class FailingUtilities final : public SubScreens {
   public:
    void MouseDrawingMode(Editor&) override {}
    void UtilitiesMenu(Editor&) override { throw FatalError(kIllegalFunctionCall, "a stand-in utilities menu"); }
    void SaveExitMenu(Editor&) override {}
  };
  const Place place("recovery_fatal");
  FailingUtilities screens;
  ScriptParse parse = ParseScript(kDrawTwoCells + "F5 " + std::string(40, ' ') + "Space Space Space");
  ASSERT_TRUE(parse.ok) << parse.error;
  SessionOptions options;
  options.machine.directory = place.Work();
  options.program.stateDirectory = place.State();
  options.subScreens = &screens;
  ScriptedSession session(std::move(parse.script), std::move(options));
  const SessionReport report = session.Run();
  EXPECT_EQ(report.result.exit, ProgramExit::Fatal);
  EXPECT_EQ(report.result.recoveryCopy, place.Store().CopyPath());
  EXPECT_EQ(place.Store().Read(), TwoCells());
}

// The real executable reading its script from a pipe that stays open, so it
// waits for more: a real signal ends it within a second, the drawing kept
// (or, with nothing unsaved, nothing kept), and it ends by that signal.
TEST(RecoverySignal, AScriptedRunWaitingOnAPipeEndsOnASignal) {
  struct Case {
    int signal;
    const char* name;
    std::string script;
    bool unsaved;
    bool inSave = false;  // the signal comes while option C asks for the array name
  };
  const Case cases[] = {
      {SIGTERM, "SIGTERM", kDrawTwoCells, true},
      {SIGHUP, "SIGHUP", kDrawTwoCells, true},
      {SIGINT, "SIGINT", kDrawTwoCells, true},
      {SIGTERM, "SIGTERM", "Right Down ", false},
      // The ".img" is written beside its name and waits for the ".bas": the
      // signal removes it, and neither file appears.
      {SIGTERM, "SIGTERM", kDrawTwoCells + "F10 F2 Esc \"C\" \"CAT\" Enter ", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.unsaved ? ", unsaved" : ", nothing unsaved") +
                 (c.inSave ? ", in a save" : ""));
    const Place place("recovery_pipe_signal");
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const std::string errors = place.scratch.File("stderr");
    const std::string work = place.Work(), state = place.State();
    const pid_t child = fork();
    if (child == 0) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      close(input[1]);
      const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, STDERR_FILENO);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (const int s : {SIGHUP, SIGTERM, SIGINT, SIGXFSZ}) signal(s, SIG_DFL);
      if (chdir(work.c_str()) != 0) _exit(126);
      execl(PM_PIXMASON, PM_PIXMASON, "--headless", "--script", "-", "--state-dir", state.c_str(), nullptr);
      _exit(127);
    }
    close(input[0]);
    ASSERT_EQ(write(input[1], c.script.data(), c.script.size()), static_cast<ssize_t>(c.script.size()));
    // The drawing has reached the copy, or, with nothing to keep, the keys
    // have had their time: the run now waits for more script.
    const auto temporaryWaits = [&] {
      for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path().filename().string().starts_with(".CAT.img.pixmason-")) return true;
      }
      return false;
    };
    if (c.unsaved) {
      for (int i = 0; i < 500 && place.Store().Read() != TwoCells(); ++i) usleep(10000);
      ASSERT_EQ(place.Store().Read(), TwoCells()) << "the drawing never reached the copy";
      for (int i = 0; i < 500 && c.inSave && !temporaryWaits(); ++i) usleep(10000);
      ASSERT_EQ(temporaryWaits(), c.inSave);
    } else {
      usleep(300000);
    }
    kill(child, c.signal);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
      ended = waitpid(child, &status, WNOHANG) == child;
      if (!ended) usleep(10000);
    }
    close(input[1]);
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "still running a second after the signal";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "ended by the signal itself";
    const std::string said = ReadWholeFile(errors);
    EXPECT_NE(said.find(std::string("pixmason: ended by ") + c.name), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(work)) << "a file or a temporary was left in the working directory";
    if (c.unsaved) {
      EXPECT_EQ(place.Store().Read(), TwoCells());
      EXPECT_NE(said.find(place.Store().CopyPath()), std::string::npos) << said;
    } else {
      EXPECT_FALSE(place.Store().Read());
      EXPECT_EQ(said.find("kept"), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace pm::test
