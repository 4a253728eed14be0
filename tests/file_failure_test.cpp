// Files that cannot be written or read at the moment the editor needs them:
// a disk that fills up, a file system that turns read-only, a working
// directory that disappears, a listed file that vanishes, shrinks or turns
// into something else before it is opened. Through the whole program, each
// failure shows its message and leaves the drawing on the screen and every
// earlier file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/scripted_session.h"
#include "editor/work_area.h"
#include "platform/forwarding_host.h"
#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "support/editor_invariants.h"
#include "support/image_files.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/panel_text.h"
#include "support/scratch_directory.h"
#include "support/tiny_disk.h"
#include "support/watchdog.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

constexpr auto kLongestRun = std::chrono::seconds(20);

const std::vector<Cell> kDrawing = {{0, 0, 4}, {7, 3, 15}, {39, 0, 9}, {20, 15, 8}, {0, 29, 2}, {39, 29, 14}};

// Something to do to the file system at the moment the screen first shows
// a given text; the page of that moment is kept.
struct Trigger {
  std::function<bool(const Page&)> when;
  std::function<void()> action;
  Page seen{};
  bool fired = false;
};

std::function<bool(const Page&)> MessageStarts(const std::string& text) {
  return [text](const Page& page) {
    return ReadCells(page, 23, 1, static_cast<int>(text.size()), 7) == text ||
           ReadCells(page, 23, 1, static_cast<int>(text.size()), 14) == text;
  };
}

std::function<bool(const Page&)> PanelStarts(int row, const std::string& text) {
  return [row, text](const Page& page) { return ReadCells(page, row, 63, static_cast<int>(text.size()), 14) == text; };
}

// The scripted host, with the triggers checked in turn at each input read
// before the next event, and the message line recorded at each Pause.
class TriggeringHost final : public ForwardingHost {
 public:
  TriggeringHost(ScriptedHost& inner, std::vector<Trigger>& triggers) : ForwardingHost(inner), triggers_(triggers) {
    inner.OnWaitStart([this](const HostPort& pc) { messages_.push_back(MessageShown(pc.screen())); });
  }
  const std::vector<std::string>& Messages() const { return messages_; }

  void ReadInput(HostPort& pc) override {
    Check(pc);
    ForwardingHost::ReadInput(pc);
  }
  void ReadKeyInput(HostPort& pc) override {
    Check(pc);
    ForwardingHost::ReadKeyInput(pc);
  }
  void ReadPointerInput(HostPort& pc) override {
    Check(pc);
    ForwardingHost::ReadPointerInput(pc);
  }

 private:
  void Check(const HostPort& pc) {
    for (Trigger& trigger : triggers_) {
      if (trigger.fired) continue;
      const Page& page = pc.screen().ShownPage();
      if (!trigger.when(page)) return;
      trigger.fired = true;
      trigger.seen = page;
      trigger.action();
      return;
    }
  }

  std::vector<Trigger>& triggers_;
  std::vector<std::string> messages_;
};

struct FailureRun {
  ProgramResult result;
  std::vector<std::string> messages;  // the message line at each Pause
  Page end{};                         // the page shown when the script ran out
};

FailureRun RunWithTriggers(const std::string& directory, const std::string& script, std::vector<Trigger>& triggers) {
  FailureRun run;
  ScriptParse parse = ParseScript(script);
  EXPECT_TRUE(parse.ok) << parse.error;
  const TriggeringHost* host = nullptr;
  // The failures' details go to the session's console; the messages on the
  // screen are what is checked.
  ScriptedSession session(std::move(parse.script),
                          {.machine = {.directory = directory}, .wrapHost = [&](ScriptedHost& scripted) {
                             auto triggering = std::make_unique<TriggeringHost>(scripted, triggers);
                             host = triggering.get();
                             return triggering;
                           }});
  {
    const Watchdog watchdog("a run with a failing file", kLongestRun);
    run.result = session.Run().result;
  }
  run.messages = host->Messages();
  run.end = session.machine().screen().LastShownGraphicsPage();
  for (const Trigger& trigger : triggers) EXPECT_TRUE(trigger.fired) << "a trigger never fired";
  return run;
}

// Every entry of `directory` but the filler: a file's bytes, or "<dir>".
std::map<std::string, std::string> Contents(const std::string& directory) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name == "filler") continue;
    contents[name] = entry.is_directory() ? "<dir>" : ReadWholeFile(entry.path());
  }
  return contents;
}

// The menu after the failure: the drawing as it was when the menu first
// showed, no crop box left on the tablet, the menu's panel, a blank message
// line; one beep, for the failure.
void ExpectTheMenuAsBefore(const FailureRun& run, const Page& before, const std::string& message) {
  ASSERT_FALSE(run.messages.empty());
  EXPECT_EQ(run.messages.back(), message);
  EXPECT_EQ(run.result.exit, ProgramExit::ScriptEnd) << run.result.fatalMessage;
  EXPECT_EQ(run.result.beeps, 1);
  EXPECT_EQ(DrawingDifference(before, run.end), "");
  EXPECT_EQ(PanelRows(run.end), kSaveExitPanel);
  EXPECT_EQ(MessageLine(run.end), std::string(60, ' '));
}

const std::string kEarlierImageBytes = [] {
  ImageArray buffer = NewImageBuffer();
  const ImageArray image = PackImage(2, 1, {5, 6});
  std::copy(image.begin(), image.end(), buffer.begin());
  std::string bytes = MemoryImageBytes(2 * ImageArrayBytes(2, 1), {});
  for (int i = 0; i < 2 * ImageArrayBytes(2, 1); ++i) bytes.push_back(static_cast<char>(ImageByte(buffer, i)));
  return bytes;
}();
const std::string kEarlierProgram = "' an earlier program\r\nSCREEN 9\r\n";

// The memory image a save of the whole drawing of `page` writes.
std::string ImageFileOf(const Page& page) {
  std::vector<std::uint8_t> pixels;
  for (int y = kImageTop; y <= kImageBottom; ++y) {
    for (int x = kImageLeft; x <= kImageRight; ++x) pixels.push_back(page.At(x, y));
  }
  const ImageArray image = PackImage(kTabletColumns, kTabletRows, pixels);
  std::vector<std::uint8_t> data;
  for (int i = 0; i < ImageArrayBytes(kTabletColumns, kTabletRows); ++i) data.push_back(ImageByte(image, i));
  data.resize(2 * data.size(), 0);
  return MemoryImageBytes(static_cast<int>(data.size()), data);
}

enum class Breakage { FullDisk, ReadOnly, DirectoryGone };

struct SaveFailure {
  const char* name;
  Breakage breakage;
  std::string keys;     // from the save options on
  bool atTheArrayName;  // break only once the ".img" is written
  std::string message;
};

void PrintTo(const SaveFailure& failure, std::ostream* out) { *out << failure.name; }

class FileFailureSave : public testing::TestWithParam<SaveFailure> {};

TEST_P(FileFailureSave, ShowsTheMessageAndLosesNothing) {
  const SaveFailure& c = GetParam();
  ScratchDirectory scratch(std::string("file_failure_save_") + c.name);
  std::unique_ptr<TinyDisk> disk;
  if (c.breakage != Breakage::DirectoryGone) {
    disk = std::make_unique<TinyDisk>(scratch.Path());
    if (!disk->Mounted()) GTEST_SKIP() << "no tmpfs could be mounted here: " << disk->WhyNot();
  }
  // The run works on the tiny disk, or, when the directory is to vanish, in
  // the scratch directory itself.
  const std::string workingDirectory = disk ? disk->Path() : scratch.Path();
  WriteWholeFile(workingDirectory + "/CAT.img", kEarlierImageBytes);
  WriteWholeFile(workingDirectory + "/CAT.bas", kEarlierProgram);
  const std::map<std::string, std::string> earlier = Contents(workingDirectory);
  const auto breakIt = [&] {
    switch (c.breakage) {
      case Breakage::FullDisk:
        disk->Fill();
        break;
      case Breakage::ReadOnly:
        disk->MakeReadOnly();
        break;
      case Breakage::DirectoryGone:
        fs::remove_all(workingDirectory);
        break;
    }
  };

  std::vector<Trigger> triggers;
  triggers.push_back({PanelStarts(6, "<F3> Load Image"), [] {}});
  triggers.push_back(
      {c.atTheArrayName ? MessageStarts("Enter name of image array") : PanelStarts(4, "Save Option?"), breakIt});
  const FailureRun run = RunWithTriggers(workingDirectory, PaintScript(kDrawing) + "F10 F2 Esc " + c.keys, triggers);
  ExpectTheMenuAsBefore(run, triggers[0].seen, c.message);
  EXPECT_EQ(run.result.state.imageSaved, 0);

  if (c.breakage == Breakage::DirectoryGone) {
    EXPECT_FALSE(fs::exists(workingDirectory)) << "a save made the directory again";
    return;
  }
  // With both files chosen, a ".bas" that cannot be written takes the new
  // ".img" back with it: the pair stays the old, matching one.
  EXPECT_EQ(Contents(workingDirectory), earlier);
}

const SaveFailure kSaveFailures[] = {
    {"ImageFileOnAFullDisk", Breakage::FullDisk, "\"A\" \"CAT\" Enter", false, "Disk full"},
    {"SourceProgramOnAFullDisk", Breakage::FullDisk, "\"B\" \"CAT\" Enter Enter", false, "Disk full"},
    {"BothWhenTheDiskFillsAfterTheImageFile", Breakage::FullDisk, "\"C\" \"CAT\" Enter Enter", true, "Disk full"},
    {"ImageFileOnAReadOnlyDisk", Breakage::ReadOnly, "\"A\" \"CAT\" Enter", false, "Permission denied"},
    {"SourceProgramOnAReadOnlyDisk", Breakage::ReadOnly, "\"B\" \"CAT\" Enter Enter", false, "Permission denied"},
    {"ImageFileAfterTheDirectoryWasRemoved", Breakage::DirectoryGone, "\"A\" \"CAT\" Enter", false, "Path not found"},
};

INSTANTIATE_TEST_SUITE_P(Saves, FileFailureSave, testing::ValuesIn(kSaveFailures),
                         [](const testing::TestParamInfo<SaveFailure>& failure) {
                           return std::string(failure.param.name);
                         });

struct LoadFailure {
  const char* name;
  // Done to A.img in the given directory (or to the directory) once the list
  // shows it.
  std::function<void(const std::string&)> breakIt;
  std::string message;
  bool directoryStays;
};

void PrintTo(const LoadFailure& failure, std::ostream* out) { *out << failure.name; }

class FileFailureLoad : public testing::TestWithParam<LoadFailure> {};

// A.img, a good 3 x 2 image, is first in the list; it is spoiled while the
// list is on the screen, then Enter opens it.
TEST_P(FileFailureLoad, ShowsTheMessageAndLosesNothing) {
  const LoadFailure& c = GetParam();
  ScratchDirectory scratch(std::string("file_failure_load_") + c.name);
  WriteImageFile(scratch.File("A.img"), 3, 2, {1, 2, 3, 4, 5, 6});
  std::vector<Trigger> triggers;
  // The drawing is saved first, so the load asks no question.
  triggers.push_back({PanelStarts(6, "<F3> Load Image"), [] {}});
  triggers.push_back({PanelStarts(4, "Use \x18 & \x19 Keys"), [&] { c.breakIt(scratch.Path()); }});
  const FailureRun run =
      RunWithTriggers(scratch.Path(), PaintScript(kDrawing) + "F10 F2 Esc \"A\" \"KEEP\" Enter F3 Enter", triggers);
  ExpectTheMenuAsBefore(run, triggers[0].seen, c.message);
  EXPECT_EQ(run.result.state.imageSaved, 1);
  if (c.directoryStays) {
    EXPECT_EQ(ReadWholeFile(scratch.File("KEEP.img")), ImageFileOf(triggers[0].seen));
  }
}

const LoadFailure kLoadFailures[] = {
    {"Vanished", [](const std::string& dir) { fs::remove(dir + "/A.img"); }, "File not found", true},
    {"Truncated", [](const std::string& dir) { fs::resize_file(dir + "/A.img", 12); }, "Bad file mode", true},
    {"TurnedIntoADirectory",
     [](const std::string& dir) {
       fs::remove(dir + "/A.img");
       fs::create_directory(dir + "/A.img");
     },
     "Bad file mode", true},
    {"DirectoryRemoved", [](const std::string& dir) { fs::remove_all(dir); }, "File not found", false},
    // Opening a named pipe for reading waits for a writer that never comes.
    {"TurnedIntoAPipe",
     [](const std::string& dir) {
       fs::remove(dir + "/A.img");
       ASSERT_EQ(mkfifo((dir + "/A.img").c_str(), 0644), 0) << std::strerror(errno);
     },
     "Bad file mode", true},
};

// A named pipe that already holds a whole image file, with a writer keeping
// it open: a load that read from it would take the image. Only a regular
// file may be loaded, so it is refused before a byte is read.
TEST(FileFailureLoadPipe, APipeHoldingAnImageIsRefusedUnread) {
  ScratchDirectory scratch("file_failure_load_full_pipe");
  const std::string path = scratch.File("A.img");
  WriteImageFile(path, 3, 2, {1, 2, 3, 4, 5, 6});
  const std::string image = ReadWholeFile(path);
  int writer = -1;
  std::vector<Trigger> triggers;
  triggers.push_back({PanelStarts(6, "<F3> Load Image"), [] {}});
  triggers.push_back({PanelStarts(4, "Use \x18 & \x19 Keys"), [&] {
                        fs::remove(path);
                        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
                        // Read and write at once, so the open does not wait for a reader.
                        writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
                        ASSERT_GE(writer, 0) << std::strerror(errno);
                        ASSERT_EQ(write(writer, image.data(), image.size()), static_cast<ssize_t>(image.size()));
                      }});
  const FailureRun run =
      RunWithTriggers(scratch.Path(), PaintScript(kDrawing) + "F10 F2 Esc \"A\" \"KEEP\" Enter F3 Enter", triggers);
  ExpectTheMenuAsBefore(run, triggers[0].seen, "Bad file mode");
  ASSERT_GE(writer, 0);
  std::string unread(image.size() + 1, '\0');
  EXPECT_EQ(read(writer, unread.data(), unread.size()), static_cast<ssize_t>(image.size()))
      << "the load read from the pipe";
  close(writer);
}

INSTANTIATE_TEST_SUITE_P(Loads, FileFailureLoad, testing::ValuesIn(kLoadFailures),
                         [](const testing::TestParamInfo<LoadFailure>& failure) {
                           return std::string(failure.param.name);
                         });

}  // namespace
}  // namespace pm::test
