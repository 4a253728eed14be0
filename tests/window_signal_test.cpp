// The real window under Xvfb, ended from outside: SIGHUP, SIGTERM and
// SIGINT end it within a second keeping an unsaved drawing for recovery
// (and saying where on standard error), or simply end it when nothing is
// unsaved; a SIGKILL a second after the last change finds that change in the
// recovery copy, although the window sleeps without a deadline of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/recovery_copy.h"
#include "support/scratch_directory.h"
#include "support/shell.h"
#include "support/whole_file.h"
#include "support/x_session.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kSettle = 20s;
constexpr auto kWithinASecond = 1000ms;

std::string LeakCheckOff() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options != nullptr ? std::string(options) + ":" : "") + "detect_leaks=0";
}

class WindowSignalTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* tool : {"Xvfb", "xdotool", "python3"}) {
      if (!FindOnPath(tool)) {
        missing_ = std::string(tool) + " is not installed (Debian packages xvfb, xdotool, python3)";
        return;
      }
    }
    logs_ = std::make_unique<ScratchDirectory>("window_signal_xvfb");
    display_ = std::make_unique<VirtualDisplay>();
    if (!display_->Start(logs_->Path())) display_.reset();
  }
  static void TearDownTestSuite() {
    display_.reset();
    logs_.reset();
  }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << missing_;
    ASSERT_NE(display_, nullptr) << "Xvfb did not start; see " << logs_->Path();
    fs::create_directories(Work());
  }
  void TearDown() override {
    if (editor_) editor_->Stop();
  }

  std::string Work() const { return scratch_.File("work"); }
  std::string State() const { return scratch_.File("state"); }
  std::string Log() const { return scratch_.File("pixmason.log"); }
  // The one copy of the working directory, or nothing.
  std::optional<RecoveryDrawing> Kept() const {
    const auto copies = RecoveryStore(State(), fs::canonical(Work())).CopiesOnDisk();
    if (copies.size() > 1) ADD_FAILURE() << copies.size() << " copies where one was expected";
    if (copies.empty()) return std::nullopt;
    return copies.front().second;
  }

  void StartEditor() {
    std::vector<std::string> environment = display_->Environment();
    environment.push_back(LeakCheckOff());
    editor_ = std::make_unique<ChildProcess>();
    ASSERT_TRUE(editor_->Start({PM_PIXMASON, "--state-dir", State()}, Work(), environment, Log()));
    // Keys go in once the window shows the editor's grid (colour 7): then
    // the program is reading them.
    const auto gridShown = [&] {
      window_ = FindWindow(*display_, "PIXEL MASONRY");
      WindowPicture picture;
      if (window_ == 0 || !ReadWindowPicture(*display_, window_, scratch_.File("window.ppm"), picture)) return false;
      for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        if (picture.rgb[i] == 0xAA && picture.rgb[i + 1] == 0xAA && picture.rgb[i + 2] == 0xAA) return true;
      }
      return false;
    };
    ASSERT_TRUE(PollUntil(gridShown, kSettle)) << "no window showing the editor";
    RunOn(*display_, "xdotool windowfocus --sync " + std::to_string(window_));
  }

  void Type(const std::string& keys) {
    int status = -1;
    RunOn(*display_, "xdotool key --delay 15 " + keys, &status);
    ASSERT_EQ(status, 0) << keys;
  }

  // Ends the editor with `signal`; true when it was gone within a second.
  bool EndsWithinASecond(int signal) {
    const auto sent = std::chrono::steady_clock::now();
    kill(editor_->Pid(), signal);
    const bool ended = editor_->WaitForExit(kWithinASecond);
    elapsed_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    return ended;
  }

  static inline std::string missing_;
  static inline std::unique_ptr<ScratchDirectory> logs_;
  static inline std::unique_ptr<VirtualDisplay> display_;
  ScratchDirectory scratch_{std::string("window_signal_") +
                            testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::unique_ptr<ChildProcess> editor_;
  unsigned long window_ = 0;
  std::chrono::milliseconds elapsed_{0};
};

// Colour 1 in cells (0, 0) and (1, 0).
const char* kTwoCells = "F2 Down Escape space Right space";

RecoveryDrawing TwoCells() {
  RecoveryDrawing drawing;
  drawing.drawing.pixels[0] = drawing.drawing.pixels[1] = 1;
  drawing.currentColour = 1;
  return drawing;
}

TEST_F(WindowSignalTest, EndingSignalsKeepAnUnsavedDrawing) {
  const std::pair<int, const char*> signals[] = {{SIGHUP, "SIGHUP"}, {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
  for (const auto& [signal, name] : signals) {
    SCOPED_TRACE(name);
    StartEditor();
    Type(kTwoCells);
    ASSERT_TRUE(PollUntil([&] { return Kept() == TwoCells(); }, kSettle)) << "the drawing never reached the copy";
    ASSERT_TRUE(EndsWithinASecond(signal)) << "still running a second after the signal";
    EXPECT_EQ(editor_->ExitStatus(), 128 + signal) << "ended by the signal itself";
    EXPECT_EQ(Kept(), TwoCells());
    const std::string log = ReadWholeFile(Log());
    EXPECT_NE(log.find(std::string("ended by ") + name), std::string::npos) << log;
    const auto copies = RecoveryStore(State(), fs::canonical(Work())).CopiesOnDisk();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(log.find(copies.front().first), std::string::npos) << log;
    // The next start offers it; N discards it.
    editor_.reset();
    StartEditor();
    Type("n");
    ASSERT_TRUE(PollUntil([&] { return !Kept(); }, kSettle)) << "N did not discard the copy";
    ASSERT_TRUE(EndsWithinASecond(SIGTERM));
    editor_.reset();
  }
}

TEST_F(WindowSignalTest, WithNothingUnsavedASignalJustEndsIt) {
  StartEditor();
  Type("Right Down");
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(EndsWithinASecond(SIGTERM)) << "still running a second after the signal";
  EXPECT_EQ(editor_->ExitStatus(), 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(State()) && !fs::is_empty(State())) << "a copy of nothing";
  EXPECT_EQ(ReadWholeFile(Log()).find("kept"), std::string::npos);
}

// The close question waits for the user; a signal still ends the run.
TEST_F(WindowSignalTest, ASignalWhileTheCloseQuestionWaits) {
  StartEditor();
  Type(kTwoCells);
  ASSERT_TRUE(PollUntil([&] { return Kept() == TwoCells(); }, kSettle));
  ASSERT_TRUE(CloseWindow(*display_, window_));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(editor_->Running()) << "the close did not ask first";
  ASSERT_TRUE(EndsWithinASecond(SIGTERM)) << "the close question kept it from ending";
  EXPECT_EQ(Kept(), TwoCells());
}

// Three cells within a quarter of a second, then a close: while the
// question waits, the copy still catches up with the last cell, so a
// SIGKILL then loses nothing.
TEST_F(WindowSignalTest, TheCopyCatchesUpWhileTheCloseQuestionWaits) {
  StartEditor();
  // One Python, started before the keys, types them and closes at once, so
  // the close comes well within a quarter of a second of the first cell.
  const std::string program =
      "import subprocess, sys\n"
      "sys.path.insert(0, '" +
      std::string(PM_SOURCE_DIR) +
      "/tests/support')\n"
      "import xwindow\n"
      "display = xwindow.Display()\n"
      "subprocess.run(['xdotool', 'key', '--delay', '15', 'F2', 'Down', 'Escape', 'space', 'Right', 'space', "
      "'Right', 'space'], check=True)\n"
      "display.close(" +
      std::to_string(window_) +
      ")\n"
      "sys.exit(1 if display.errors else 0)\n";
  int status = -1;
  RunOn(*display_, "python3 -c " + ShellQuote(program), &status);
  ASSERT_EQ(status, 0);
  std::this_thread::sleep_for(kWithinASecond);
  ASSERT_TRUE(editor_->Running()) << "the close did not ask first";
  kill(editor_->Pid(), SIGKILL);
  ASSERT_TRUE(editor_->WaitForExit(kSettle));
  RecoveryDrawing expected;
  expected.drawing.pixels[0] = expected.drawing.pixels[1] = expected.drawing.pixels[2] = 1;
  expected.currentColour = 1;
  EXPECT_EQ(Kept(), expected);
}

// A change that comes right after another is written no later than a
// quarter of a second after the first, though nothing wakes the window in
// between: then a SIGKILL loses nothing of it.
TEST_F(WindowSignalTest, ASigkillASecondAfterTheLastChangeLosesNothing) {
  StartEditor();
  Type("F2 Down Escape space");
  ASSERT_TRUE(PollUntil([&] { return Kept().has_value(); }, kSettle));
  Type("Right space Right space");
  std::this_thread::sleep_for(kWithinASecond);
  kill(editor_->Pid(), SIGKILL);
  ASSERT_TRUE(editor_->WaitForExit(kSettle));
  RecoveryDrawing expected;
  expected.drawing.pixels[0] = expected.drawing.pixels[1] = expected.drawing.pixels[2] = 1;
  expected.currentColour = 1;
  EXPECT_EQ(Kept(), expected);
}

}  // namespace
}  // namespace pm::test
