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

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ending_signals.h"
#include "app/recovery_copy.h"
#include "app/scripted_session.h"
#include "platform/fatal_error.h"
#include "support/page_text.h"
#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/shot_reader.h"
#include "support/tiny_disk.h"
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
  // The copies of the working directory on disk, whoever wrote them.
  std::vector<std::pair<std::string, RecoveryDrawing>> Copies() const { return Store().CopiesOnDisk(); }
  // The one copy there is, or nothing; more than one is a failure.
  std::optional<RecoveryDrawing> Kept() const {
    const auto copies = Copies();
    if (copies.size() > 1) ADD_FAILURE() << copies.size() << " copies where one was expected";
    if (copies.empty()) return std::nullopt;
    return copies.front().second;
  }
  std::string KeptPath() const {
    const auto copies = Copies();
    return copies.empty() ? std::string() : copies.front().first;
  }
  ScratchDirectory scratch;
};

struct HeadlessRun {
  ProcessRun process;
  std::map<std::string, std::string> report;
  Page shot{};
};

// pixmason --headless on `script` in the place's working directory, with
// --state-dir unless `withStateDirectory` is false, and `startWith` (a FILE
// and its options) last.
HeadlessRun RunHeadless(const Place& place, const std::string& script, bool withStateDirectory = true,
                        const std::map<std::string, std::optional<std::string>>& environment = {},
                        const std::vector<std::string>& startWith = {}) {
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
  options.arguments.insert(options.arguments.end(), startWith.begin(), startWith.end());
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
// The whole drawing saved as CAT.img, back in the main loop.
const std::string kSave = "F10 F2 Esc \"A\" \"CAT\" Enter Esc ";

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
  RecoveryDrawing savedThenBackground = TwoCells();
  for (std::uint8_t& pixel : savedThenBackground.drawing.pixels) pixel = pixel == 0 ? 2 : pixel;
  savedThenBackground.currentColour = savedThenBackground.drawing.background = 2;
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
      // A background colour after a save leaves imageSaved at 1 and is kept
      // all the same; the same background again changes nothing.
      {"saved, then a background colour", kDrawTwoCells + kSave + "F3 Down Esc", savedThenBackground},
      {"saved, then the same background", kDrawTwoCells + kSave + "F3 Up Esc", std::nullopt},
      {"a background colour repaints every pixel", kDrawTwoCells + "F3 Esc", onBlue},
      {"nothing drawn", "Right Down", std::nullopt},
      // Going to another frame of a saved sheet is no change.
      {"a sheet saved, then another frame shown", kDrawTwoCells + "Ins Down Down Space " + kSave + "PgUp",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Place place("recovery_endings");
    const HeadlessRun run = RunHeadless(place, c.script);
    EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
    const std::optional<RecoveryDrawing> kept = place.Kept();
    ASSERT_EQ(kept.has_value(), c.kept.has_value());
    if (kept) {
      EXPECT_EQ(*kept, *c.kept);
    }
    // No lock file, no temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(place.State()), fs::directory_iterator{}), c.kept ? 1 : 0)
        << "the copy and nothing else";
  }
}

// The copy goes through the program's safe writer: each write leaves one
// whole copy and no temporary, the copy is the user's alone whatever the
// umask, and a state directory that cannot be written is a reason, not a
// half-written file.
TEST(Recovery, TheCopyIsWrittenWholeAndPrivate) {
  const Place place("recovery_store_writes");
  RecoveryStore store = place.Store();
  ASSERT_TRUE(store.Claim()) << store.Problem();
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
  EXPECT_EQ(place.Kept(), second);
  EXPECT_EQ(fs::status(store.CopyPath()).permissions(), fs::perms(0600));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(place.State())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  const std::string copy = fs::path(store.CopyPath()).filename().string();
  // The copy and the lock file the store holds while it lives.
  EXPECT_EQ(names, (std::vector<std::string>{copy.substr(0, copy.size() - 9) + ".lock", copy}));

  // A file where the state directory should be.
  const Place blocked("recovery_store_blocked");
  WriteWholeFile(blocked.State(), "not a directory");
  error.clear();
  EXPECT_FALSE(blocked.Store().Write(first, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadWholeFile(blocked.State()), "not a directory");
}

// A character entry after a save leaves imageSaved at 1, so the Exit
// question keeps its rule and F4 leaves at once; the copy keeps the entry
// all the same while the program has not quit.
TEST(Recovery, ACharacterEntryAfterASaveIsKept) {
  const std::string entry = kDrawTwoCells + kSave + "F5 F12 \"65\" Enter Esc ";
  const Place place("recovery_character_entry");
  const HeadlessRun run = RunHeadless(place, entry);
  EXPECT_EQ(run.report.at("imageSaved"), "1");
  const std::optional<RecoveryDrawing> kept = place.Kept();
  ASSERT_TRUE(kept) << "the entry was not kept";
  EXPECT_NE(kept->drawing.pixels, TwoCells().drawing.pixels);
  EXPECT_EQ(kept->drawing.pixels[0], 0) << "the entry clears the drawing first";

  const Place quitting("recovery_character_entry_quit");
  const HeadlessRun quit = RunHeadless(quitting, entry + "F10 F4");
  EXPECT_EQ(quit.report.at("exit"), "quit");
  EXPECT_FALSE(quitting.Kept());
}

TEST(Recovery, TheNextStartOffersTheKeptDrawing) {
  const Place place("recovery_offer");
  const HeadlessRun first = RunHeadless(place, kDrawTwoCells);
  ASSERT_TRUE(place.Kept());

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
  EXPECT_EQ(place.Kept(), TwoCells());

  // Keys other than Y and N are ignored; N discards the copy and starts empty.
  const HeadlessRun declined = RunHeadless(place, "Space F10 \"x\" \"n\"");
  EXPECT_EQ(declined.report.at("imageSaved"), "1");
  EXPECT_EQ(declined.report.at("beeps"), "0");
  EXPECT_EQ(declined.shot.At(kImageLeft, kImageTop), 0);
  EXPECT_TRUE(place.Copies().empty());

  // With nothing kept, nothing is asked: the first key is the main loop's.
  const HeadlessRun plain = RunHeadless(place, "F2 Down Esc Space F10 F4 \"Y\"");
  EXPECT_EQ(plain.report.at("exit"), "quit");
}

// A sheet of frames is kept whole: every frame, and which one was shown.
TEST(Recovery, ASheetIsKeptWithEveryFrame) {
  const Place place("recovery_sheet");
  // Frame 1: cell (0, 0) in colour 1; frame 2, shown at the end: (1, 0) too,
  // the crosshair back where a start puts it.
  const HeadlessRun first = RunHeadless(place, "F2 Down Esc Space Ins Right Space Left");
  const HeadlessRun restored = RunHeadless(place, "\"Y\"");
  int differing = 0;
  for (std::size_t i = 0; i < first.shot.pixels.size(); ++i) {
    differing += first.shot.pixels[i] != restored.shot.pixels[i];
  }
  EXPECT_EQ(differing, 0) << "pixels differ from the page the sheet was made on";
  EXPECT_EQ(ReadCells(restored.shot, 24, 1, 12, 7), "Frame 2 of 2");
  const HeadlessRun previous = RunHeadless(place, "\"Y\" PgUp");
  EXPECT_EQ(previous.shot.At(kImageLeft, kImageTop), 1);
  EXPECT_EQ(previous.shot.At(kImageLeft + 1, kImageTop), 0);
  EXPECT_EQ(ReadCells(previous.shot, 24, 1, 12, 7), "Frame 1 of 2");
}

// A sheet opened from the command line is what was last loaded: going from
// frame to frame leaves nothing to keep, a change to one frame keeps the
// whole sheet, and a single drawing restored over it leaves none of its
// frames behind.
TEST(Recovery, ASheetOpenedAtStartCountsAsLoaded) {
  // CAT.img: frame 1 has cell (0, 0) in colour 1, frame 2 (0, 1) as well.
  const std::string makeSheet = "F2 Down Esc Space Ins Down Space Up " + kSave + "F10 F4";
  Drawing first, second;
  first.Set(0, 0, 1);
  second = first;
  second.Set(0, 1, 1);
  RecoveryDrawing changed;
  changed.drawing = second;
  changed.drawing.Set(0, 0, 2);
  changed.currentColour = 2;
  changed.frames = {first, changed.drawing};
  changed.currentFrame = 1;
  const struct {
    const char* what;
    std::string script;
    std::optional<RecoveryDrawing> kept;
  } cases[] = {
      {"nothing done", "", std::nullopt},
      {"every frame shown", "PgDn Home End PgUp", std::nullopt},
      {"frame 2 changed", "F2 Down Down Esc PgDn Space", changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Place place("recovery_start_sheet");
    ASSERT_EQ(RunHeadless(place, makeSheet, false).report.at("exit"), "quit");
    const HeadlessRun run = RunHeadless(place, c.script, true, {}, {"CAT.img"});
    EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
    EXPECT_EQ(place.Kept(), c.kept);
  }

  const Place place("recovery_start_sheet_restored");
  ASSERT_EQ(RunHeadless(place, makeSheet, false).report.at("exit"), "quit");
  RunHeadless(place, kDrawTwoCells);
  ASSERT_EQ(place.Kept(), TwoCells());
  // PgDn: there is no frame 2 any more.
  const HeadlessRun restored = RunHeadless(place, "\"Y\" PgDn", true, {}, {"CAT.img"});
  EXPECT_EQ(restored.report.at("beeps"), "1");
  EXPECT_EQ(restored.report.at("imageSaved"), "0");
  EXPECT_EQ(ReadCells(restored.shot, 24, 1, 12, 7), std::string(12, ' '));
  EXPECT_EQ(restored.shot.At(kImageLeft + 1, kImageTop), 1);
  EXPECT_EQ(restored.shot.At(kImageLeft, kImageTop + 1), 0);
}

TEST(Recovery, OneCopyPerWorkingDirectory) {
  const Place place("recovery_two_directories");
  const Place other("recovery_two_directories_other");
  RunHeadless(place, kDrawTwoCells);
  // The other directory's run sees no copy of its own and asks nothing.
  const HeadlessRun elsewhere = RunHeadless(other, "F2 Down Down Esc Space", true);
  EXPECT_EQ(elsewhere.report.at("currentColour"), "2");
  EXPECT_EQ(place.Kept(), TwoCells());
  EXPECT_NE(place.Store().CopyPathOf(1), other.Store().CopyPathOf(1));
}

TEST(Recovery, ARelativeStateDirectoryIsTakenFromWhereTheRunStarted) {
  const Place place("recovery_relative_state_directory");
  const std::string scriptPath = place.scratch.File("script");
  WriteWholeFile(scriptPath, kDrawTwoCells);
  ProcessOptions options;
  options.arguments = {"--headless", "--script", scriptPath, "--state-dir", "../state"};
  options.directory = place.Work();
  const ProcessRun run = RunProcess(options);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(place.Kept(), TwoCells());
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
  const std::string copy = place.KeptPath();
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
  EXPECT_EQ(report.result.recovery.copyPath, place.Store().CopyPathOf(getpid()));
  EXPECT_TRUE(report.result.recovery.current);
  EXPECT_EQ(place.Kept(), TwoCells()) << "the keys after the signal were not handled";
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
    void AnimationPreview(Editor&) override {}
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
  EXPECT_EQ(report.result.recovery.copyPath, place.Store().CopyPathOf(getpid()));
  EXPECT_EQ(place.Kept(), TwoCells());
}

// The real executable's scripted run reading its script from a pipe that
// stays open: it runs what it is sent and then waits for more, a live editor
// for as long as the test keeps it. Killed at the end if still running.
class PipedEditor {
 public:
  explicit PipedEditor(const Place& place, std::vector<std::string> wrapper = {})
      : errors_(place.scratch.File("stderr" + std::to_string(++started_))) {
    int input[2];
    if (pipe(input) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    const std::string work = place.Work(), state = place.State();
    std::vector<std::string> command = std::move(wrapper);
    for (const char* word : {PM_PIXMASON, "--headless", "--script", "-", "--state-dir"}) command.emplace_back(word);
    command.push_back(state);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      close(input[1]);
      const int err = open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, STDERR_FILENO);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (const int s : {SIGHUP, SIGTERM, SIGINT, SIGXFSZ, SIGPIPE}) signal(s, SIG_DFL);
      if (chdir(work.c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (std::string& word : command) argv.push_back(word.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(input[0]);
    input_ = input[1];
  }
  ~PipedEditor() {
    if (input_ >= 0) close(input_);
    if (!ended_ && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
    }
  }
  PipedEditor(const PipedEditor&) = delete;
  PipedEditor& operator=(const PipedEditor&) = delete;

  pid_t Pid() const { return pid_; }
  void Send(const std::string& keys) const {
    ASSERT_EQ(write(input_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Sends `signal`; true when the process has ended within `seconds`.
  bool EndsOn(int signal, int seconds = 1) {
    kill(pid_, signal);
    for (int i = 0; i < 100 * seconds && !ended_; ++i) {
      ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
      if (!ended_) usleep(10000);
    }
    return ended_;
  }
  // Ends the script; true when the process has ended within `seconds`.
  bool EndsAtScriptEnd(int seconds) {
    close(std::exchange(input_, -1));
    for (int i = 0; i < 100 * seconds && !ended_; ++i) {
      ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
      if (!ended_) usleep(10000);
    }
    return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }
  bool EndedBy(int signal) const { return ended_ && WIFSIGNALED(status_) && WTERMSIG(status_) == signal; }
  std::string Errors() const { return ReadWholeFile(errors_); }

 private:
  static inline int started_ = 0;
  std::string errors_;
  pid_t pid_ = -1;
  int input_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Waits up to `seconds` for `done`.
template <typename Done>
bool PollUntil(Done done, int seconds = 5) {
  for (int i = 0; i < 100 * seconds; ++i) {
    if (done()) return true;
    usleep(10000);
  }
  return done();
}

// The drawing in the copy of the editor with process id `pid`, if any.
std::optional<RecoveryDrawing> CopyOf(const Place& place, pid_t pid) {
  const std::string path = place.Store().CopyPathOf(pid);
  for (const auto& [copyPath, drawing] : place.Copies()) {
    if (copyPath == path) return drawing;
  }
  return std::nullopt;
}

// The real executable reading its script from a pipe that stays open, so it
// waits for more: a real signal ends it within a second, the drawing kept
// (or, with nothing unsaved, nothing kept), and it ends by that signal; its
// last line says what the copy holds.
TEST(RecoverySignal, AScriptedRunWaitingOnAPipeEndsOnASignal) {
  struct Case {
    int signal;
    const char* name;
    std::string script;
    std::optional<RecoveryDrawing> kept;  // the copy, when the drawing is unsaved
    bool inSave = false;                  // the signal comes while option C asks for the array name
  };
  const Case cases[] = {
      {SIGTERM, "SIGTERM", kDrawTwoCells, TwoCells()},
      {SIGHUP, "SIGHUP", kDrawTwoCells, TwoCells()},
      {SIGINT, "SIGINT", kDrawTwoCells, TwoCells()},
      {SIGTERM, "SIGTERM", "Right Down ", std::nullopt},
      // The ".img" is written beside its name and waits for the ".bas": the
      // signal removes it, and neither file appears.
      {SIGTERM, "SIGTERM", kDrawTwoCells + "F10 F2 Esc \"C\" \"CAT\" Enter ", TwoCells(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.script);
    const Place place("recovery_pipe_signal");
    PipedEditor editor(place);
    editor.Send(c.script);
    // The drawing has reached the copy, or, with nothing to keep, the keys
    // have had their time: the run now waits for more script.
    const auto temporaryWaits = [&] {
      for (const auto& entry : fs::directory_iterator(place.Work())) {
        if (entry.path().filename().string().starts_with(".CAT.img.pixmason-")) return true;
      }
      return false;
    };
    if (c.kept) {
      ASSERT_TRUE(PollUntil([&] { return place.Kept() == c.kept; })) << "the drawing never reached the copy";
      ASSERT_EQ(PollUntil(temporaryWaits), c.inSave);
    } else {
      usleep(300000);
    }
    ASSERT_TRUE(editor.EndsOn(c.signal)) << "still running a second after the signal";
    EXPECT_TRUE(editor.EndedBy(c.signal)) << "ended by the signal itself";
    const std::string said = editor.Errors();
    EXPECT_NE(said.find(std::string("pixmason: ended by ") + c.name), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(place.Work())) << "a file or a temporary was left in the working directory";
    EXPECT_EQ(place.Kept(), c.kept);
    if (c.kept) {
      EXPECT_NE(said.find("the unsaved drawing is kept in " + place.Store().CopyPathOf(editor.Pid())),
                std::string::npos)
          << said;
    } else {
      EXPECT_EQ(said.find("kept"), std::string::npos) << said;
    }
  }
}

// Two editors in one directory, each a real process: neither is offered the
// other's live copy, nor removes it by a save, a quit or a declined offer;
// killed together, both copies stay and the next start offers each in turn,
// newest first.
TEST(RecoveryTwoEditors, EachKeepsItsOwnCopy) {
  const Place place("recovery_two_editors");
  const RecoveryDrawing first = TwoCells();
  RecoveryDrawing second;
  second.drawing.pixels[0] = 2;
  second.currentColour = 2;

  PipedEditor a(place);
  a.Send(kDrawTwoCells);
  ASSERT_TRUE(PollUntil([&] { return CopyOf(place, a.Pid()) == first; })) << "A's drawing never reached its copy";

  // B's first key would answer an offer; A's copy is live, so there is none,
  // and "n" is a key of the main loop.
  PipedEditor b(place);
  b.Send("\"n\" F2 Down Down Esc Space ");
  ASSERT_TRUE(PollUntil([&] { return CopyOf(place, b.Pid()) == second; })) << "B's drawing never reached its copy";
  EXPECT_EQ(CopyOf(place, a.Pid()), first);

  // A third editor that saves, and a fourth that quits, leave both alone.
  const HeadlessRun saver = RunHeadless(place, "Space F10 F2 Esc \"A\" \"CAT\" Enter Esc");
  EXPECT_EQ(saver.report.at("imageSaved"), "1");
  const HeadlessRun quitter = RunHeadless(place, "Space F10 F4 \"Y\"");
  EXPECT_EQ(quitter.report.at("exit"), "quit");
  EXPECT_EQ(CopyOf(place, a.Pid()), first);
  EXPECT_EQ(CopyOf(place, b.Pid()), second);
  EXPECT_EQ(place.Copies().size(), 2u);

  // Killed together: both copies stay.
  ASSERT_TRUE(b.EndsOn(SIGKILL));
  ASSERT_TRUE(a.EndsOn(SIGKILL));
  ASSERT_EQ(place.Copies().size(), 2u);

  // The next start offers B's (written last) first: N drops it; then A's:
  // Y restores it, and it becomes the new editor's copy.
  const HeadlessRun next = RunHeadless(
      place, "shot:" + place.scratch.File("first.png") + " \"n\" shot:" + place.scratch.File("second.png") + " \"y\"");
  for (const char* shot : {"first.png", "second.png"}) {
    EXPECT_EQ(ReadCells(ReadShot(place.scratch.File(shot)), 23, 1, 59, 7),
              "An unsaved Image was kept from a past run, Restore it (Y/N)")
        << shot;
  }
  EXPECT_EQ(next.report.at("currentColour"), "1");
  EXPECT_EQ(next.shot.At(kImageLeft + 1, kImageTop), 1) << "B's drawing was restored";
  ASSERT_EQ(place.Copies().size(), 1u);
  EXPECT_EQ(place.Kept(), first);
}

// The copy is written on a thread of its own: with every fsync held up for
// two seconds (strace's fault injection), the drawing thread paints a whole
// stroke and shows it (the shot) while the first copy is still on its way to
// the disk, and the copy catches up afterwards.
TEST(RecoveryWriterThread, PaintingGoesOnWhileTheDiskIsSlow) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const Place place("recovery_slow_disk");
  const std::string shot = place.scratch.File("stroke.png");
  const char* asan = std::getenv("ASAN_OPTIONS");
  // LeakSanitizer cannot work under ptrace.
  PipedEditor editor(
      place, {"env", "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0", "strace", "-f",
              "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=2000000"});
  RecoveryDrawing stroke;
  std::string keys = "F2 Down Esc ";
  for (int cell = 0; cell < 10; ++cell) {
    keys += "Space Right ";
    stroke.drawing.pixels[static_cast<std::size_t>(cell)] = 1;
  }
  stroke.currentColour = 1;
  editor.Send(keys + "shot:" + shot + " ");
  ASSERT_TRUE(PollUntil([&] { return fs::exists(shot) && fs::file_size(shot) > 0; }, 20)) << editor.Errors();
  EXPECT_TRUE(place.Copies().empty()) << "the stroke waited for the disk: its copy was written before it was shown";
  usleep(100000);
  const Page shown = ReadShot(shot);
  for (int cell = 0; cell < 10; ++cell) EXPECT_EQ(shown.At(kImageLeft + cell, kImageTop), 1) << "cell " << cell;
  ASSERT_TRUE(PollUntil([&] { return place.Kept() == stroke; }, 30)) << "the copy never caught up";
  EXPECT_TRUE(editor.EndsAtScriptEnd(30)) << editor.Errors();
  EXPECT_EQ(place.Kept(), stroke);
}

// A copy that cannot be written is told truly: at a signal the line says
// what the copy on disk holds, and the copy keeps the drawing as it was.
TEST(RecoveryFailure, ASignalSaysWhatTheCopyHolds) {
  const Place place("recovery_failure");
  TinyDisk disk(place.scratch.Path(), "size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs could be mounted here: " << disk.WhyNot();
  Place onDisk("recovery_failure_work");
  fs::remove_all(onDisk.State());
  fs::create_directory_symlink(disk.Path(), onDisk.State());

  PipedEditor editor(onDisk);
  editor.Send(kDrawTwoCells);
  ASSERT_TRUE(PollUntil([&] { return onDisk.Kept() == TwoCells(); })) << "the drawing never reached the copy";
  disk.Fill();
  editor.Send("Right Right Space ");
  // The writer's failure is told at the program's next input read.
  ASSERT_TRUE(PollUntil([&] {
    editor.Send("Down Up ");
    return editor.Errors().find("cannot keep the recovery copy") != std::string::npos;
  })) << editor.Errors();
  ASSERT_TRUE(editor.EndsOn(SIGTERM));
  const std::string said = editor.Errors();
  EXPECT_NE(said.find("the latest changes could not be kept (Disk full: "), std::string::npos) << said;
  EXPECT_NE(said.find(onDisk.Store().CopyPathOf(editor.Pid()) + " holds the drawing as it was before them"),
            std::string::npos)
      << said;
  EXPECT_EQ(onDisk.Kept(), TwoCells());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << "one line for the failure, one at the end: " << said;
}

// Temporaries of copies whose writers were killed are removed at start;
// a live process's are not.
TEST(RecoveryFailure, TemporariesOfDeadEditorsAreRemovedAtStart) {
  const Place place("recovery_stale_temporaries");
  fs::create_directories(place.State());
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), live = std::to_string(getpid());
  const std::string base = place.State() + "/work-0123456789abcdef-" + dead + "-0.recovery.new-";
  for (const std::string& name : {base + dead, base + dead + "-5f3a", base + live + "-77"}) WriteWholeFile(name, "x");
  const HeadlessRun run = RunHeadless(place, "Right");
  EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
  EXPECT_FALSE(fs::exists(base + dead));
  EXPECT_FALSE(fs::exists(base + dead + "-5f3a"));
  EXPECT_TRUE(fs::exists(base + live + "-77")) << "a live process's temporary";
}

// The state directory is anyone's ground: one that another user owns or
// others may write is refused with a line (editing goes on, nothing kept),
// and what stands where copies are looked for is read only as a regular
// file of a copy's size, never through a link or from a FIFO.
TEST(RecoveryHostileGround, AStateDirectoryOthersControlIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> prepare;
    const char* line;
  };
  const Case cases[] = {
      {"others may write", [](const std::string& state) { fs::permissions(state, fs::perms::all); },
       "others may write in the state directory"},
      {"another user's", [](const std::string& state) { ASSERT_EQ(chown(state.c_str(), 65534, 65534), 0); },
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Place place("recovery_hostile_directory");
    fs::create_directories(place.State());
    c.prepare(place.State());
    const HeadlessRun run = RunHeadless(place, kDrawTwoCells);
    EXPECT_EQ(run.process.exitStatus, 0);
    EXPECT_EQ(run.report.at("currentColour"), "1") << "editing went on";
    const std::string& said = run.process.standardError;
    EXPECT_EQ(said.find("pixmason: cannot keep the recovery copy: "), 0u) << said;
    EXPECT_NE(said.find(c.line), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(place.State()));
  }
}

TEST(RecoveryHostileGround, OnlyARegularFileIsReadAsACopy) {
  const Place place("recovery_hostile_files");
  const std::string ending = "-1-0.recovery", one = place.Store().CopyPathOf(1);
  const std::string stem = one.substr(0, one.size() - ending.size());
  // A copy of one cell of colour 1, as an editor of process 4 left it.
  std::string text = "pixmason recovery copy 1\ndirectory " + fs::canonical(place.Work()).string() +
                     "\ncurrentColour 1\nbackgroundColour 0\n1" + std::string(39, '0') + "\n";
  for (int row = 1; row < kDrawingHeight; ++row) text += std::string(40, '0') + "\n";
  const std::string copy = stem + "-4-0.recovery";
  WriteWholeFile(copy, text);
  // The FIFO takes the name of the one copy a directory had in earlier
  // versions, which is looked at too.
  const std::string fifo = stem + ".recovery", zero = stem + "-2-0.recovery", big = stem + "-3-0.recovery";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", zero);
  WriteWholeFile(big, text + std::string(1 << 20, '\n'));
  ProcessOptions options;
  // A start that hangs on the FIFO (beyond SIGTERM) or reads /dev/zero for
  // ever is ended.
  options.wrapper = {"timeout", "-k", "2", "10"};
  options.arguments = {
      "--headless", "--script", "-", "--state-dir", place.State(), "--report", place.scratch.File("report")};
  options.standardInput = "\"y\"";
  options.directory = place.Work();
  const ProcessRun run = RunProcess(options);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_NE(ReadWholeFile(place.scratch.File("report")).find("currentColour: 1\n"), std::string::npos)
      << "the one real copy was not the one offered";
  EXPECT_TRUE(fs::exists(fifo) && fs::is_symlink(zero) && fs::exists(big)) << "what is not a copy is left alone";
}

}  // namespace
}  // namespace pm::test
