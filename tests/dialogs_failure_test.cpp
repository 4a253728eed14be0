// File operations that fail: the system's message stays on the message line
// for a second with a beep, and the menu goes on with nothing lost: the
// drawing, imageSaved, the crop fields and every file stay as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/image_files.h"
#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/panel_text.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/shot_reader.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

// Every entry of the directory but the screenshots: a file's bytes, or
// "<dir>" for a directory.
std::map<std::string, std::string> DirectoryContents(const std::string& directory) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().extension() == ".png") continue;
    contents[entry.path().filename().string()] = entry.is_directory() ? "<dir>" : ReadWholeFile(entry.path());
  }
  return contents;
}

// The menu as it was before the failing operation, and as it is after.
void ExpectNothingLost(const Page& before, const Page& after) {
  EXPECT_EQ(DrawingDifference(before, after), "") << "the drawing (and no crop box left on it)";
  EXPECT_EQ(PanelRows(after), kSaveExitPanel);
  EXPECT_EQ(MessageLine(after), std::string(60, ' '));
}

struct SaveFailure {
  const char* name;
  std::map<std::string, std::string> earlier;  // files (or "<dir>") there before the save
  std::string keys;                            // from the options panel on
  std::string message;
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const SaveFailure& c, std::ostream* os) { *os << c.name; }

class DialogsFailedSave : public testing::TestWithParam<SaveFailure> {};

TEST_P(DialogsFailedSave, ShowsTheMessageAndLosesNothing) {
  const SaveFailure& c = GetParam();
  ScratchDirectory scratch(std::string("failed_save_") + c.name);
  for (const auto& [name, bytes] : c.earlier) {
    if (bytes == "<dir>") {
      fs::create_directory(scratch.File(name));
    } else {
      WriteWholeFile(scratch.File(name), bytes);
    }
  }
  const PausedRun paused = RunScriptRecordingPauses(
      PaintScript(kSampleDrawing) + "F10 shot:before.png F2 Esc " + c.keys + " shot:after.png Esc",
      {.directory = scratch.Path()});
  const ProgramResult& result = paused.run.result;
  EXPECT_EQ(paused.messages, std::vector<std::string>{c.message});
  EXPECT_EQ(result.beeps, 1);
  EXPECT_EQ(result.state.imageSaved, 0);
  EXPECT_EQ(result.exit, ProgramExit::ScriptEnd);
  ExpectNothingLost(ReadShot(scratch.File("before.png")), ReadShot(scratch.File("after.png")));
  EXPECT_EQ(DirectoryContents(scratch.Path()), c.earlier);
}

const SaveFailure kSaveFailures[] = {
    {"DirectoryInTheWay", {{"CAT.img", "<dir>"}}, "\"A\" \"CAT\" Enter", "Bad file mode"},
    // The field starts with one space, which Enter at once leaves as "".
    {"EmptyName", {}, "\"A\" Enter", "Bad file name"},
    // Refused before the array name is asked for: the Escape after it would
    // otherwise end that field and the save would go on.
    {"EmptyNameForTheSourceProgram", {}, "\"B\" Enter", "Bad file name"},
    {"HiddenName", {}, "\"C\" \".CAT\" Enter", "Bad file name"},
    // With both files chosen, a failed ".img" stops the save: the earlier
    // ".bas" is not replaced.
    {"BothStopAtTheImageFile",
     {{"CAT.img", "<dir>"}, {"CAT.bas", "an earlier program\r\n"}},
     "\"C\" \"CAT\" Enter",
     "Bad file mode"},
    {"SourceProgramOverADirectory", {{"CAT.bas", "<dir>"}}, "\"B\" \"CAT\" Enter Enter", "Bad file mode"},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogsFailedSave, testing::ValuesIn(kSaveFailures),
                         [](const testing::TestParamInfo<SaveFailure>& param) {
                           return std::string(param.param.name);
                         });

// A file-size limit makes every write past 100 bytes fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

// The limit stops the screenshots too, so the drawing is compared with a
// run that left the menu without saving.
TEST(DialogsFullDisk, SaveKeepsTheEarlierFile) {
  ScratchDirectory scratch("failed_save_disk_full");
  RunScript("F10 F2 " + Repeat("Right", 39) + Repeat("Down", 29) + "Esc \"A\" \"CAT\" Enter Esc",
            {.directory = scratch.Path()});
  const std::string earlier = ReadWholeFile(scratch.File("CAT.img"));
  ASSERT_EQ(earlier.size(), 23u);
  const ScriptedRun unsaved = RunScript(PaintScript(kSampleDrawing) + "F10 Esc", {.directory = scratch.Path()});

  PausedRun paused;
  {
    FileSizeLimit limit(100);
    paused = RunScriptRecordingPauses(PaintScript(kSampleDrawing) + "F10 F2 Esc \"A\" \"CAT\" Enter Esc",
                                      {.directory = scratch.Path()});
  }
  EXPECT_EQ(paused.messages, std::vector<std::string>{"Disk full"});
  EXPECT_EQ(paused.run.result.beeps, 1);
  EXPECT_EQ(paused.run.result.state.imageSaved, 0);
  EXPECT_EQ(paused.run.result.exit, ProgramExit::ScriptEnd);
  EXPECT_EQ(DrawingDifference(unsaved.shown, paused.run.shown), "");
  EXPECT_EQ(DirectoryContents(scratch.Path()), (std::map<std::string, std::string>{{"CAT.img", earlier}}));
}

// Data words as the bytes of a memory image's data.
std::vector<std::uint8_t> Words(const std::vector<int>& words, std::size_t totalBytes) {
  std::vector<std::uint8_t> bytes(totalBytes, 0);
  for (std::size_t i = 0; i < words.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  return bytes;
}

struct LoadFailure {
  const char* name;
  std::string file;  // the bytes of BAD.img
};

// Failures and test lists name the case rather than dump its bytes.
void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

class DialogsFailedLoad : public testing::TestWithParam<LoadFailure> {};

// The drawing is saved as a source program only, so it counts as saved, the
// list holds the one bad file, and F3 Enter goes straight to it.
TEST_P(DialogsFailedLoad, RefusesTheFileBeforeDrawingAnything) {
  const LoadFailure& c = GetParam();
  ScratchDirectory scratch(std::string("failed_load_") + c.name);
  WriteWholeFile(scratch.File("BAD.img"), c.file);
  const PausedRun paused = RunScriptRecordingPauses(
      PaintScript(kSampleDrawing) + "F10 F2 Esc \"B\" \"KEEP\" Enter Enter shot:before.png F3 Enter shot:after.png Esc",
      {.directory = scratch.Path()});
  const ProgramResult& result = paused.run.result;
  EXPECT_EQ(paused.messages, (std::vector<std::string>{"Save Complete", "Bad file mode"}));
  EXPECT_EQ(result.beeps, 1);
  EXPECT_EQ(result.state.imageSaved, 1);
  EXPECT_EQ(result.state.cropLeft, 426) << "the crop fields of the save stay";
  EXPECT_EQ(result.state.cropBottom, 50);
  ExpectNothingLost(ReadShot(scratch.File("before.png")), ReadShot(scratch.File("after.png")));
}

const LoadFailure kLoadFailures[] = {
    {"Empty", ""},
    {"ShorterThanItsHeaderSays", MemoryImageBytes(1208, Words({40, 30}, 100))},
    {"LengthBeyondTheBuffer", MemoryImageBytes(2004, Words({1, 1}, 2004))},
    {"WidthZero", MemoryImageBytes(16, Words({0, 1}, 16))},
    {"WidthOver40", MemoryImageBytes(56, Words({41, 1}, 56))},
    {"HeightZero", MemoryImageBytes(16, Words({1, 0}, 16))},
    {"HeightOver30", MemoryImageBytes(256, Words({1, 31}, 256))},
    {"RowsBeyondTheData", MemoryImageBytes(16, Words({40, 30}, 16))},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogsFailedLoad, testing::ValuesIn(kLoadFailures),
                         [](const testing::TestParamInfo<LoadFailure>& param) {
                           return std::string(param.param.name);
                         });

// The largest images that are still accepted, beside the refused ones: a
// 40 x 1 strip and a 1 x 30 column whose rows exactly fill the data.
TEST(DialogsLoadLimits, LargestImagesTheDataHoldsLoad) {
  const struct {
    const char* name;
    int width, height;
  } limits[] = {{"strip", 40, 1}, {"column", 1, 30}};
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.name);
    ScratchDirectory scratch(std::string("load_limit_") + limit.name);
    const int bytes = ImageArrayBytes(limit.width, limit.height);
    const ImageArray image = PackImage(
        limit.width, limit.height, std::vector<std::uint8_t>(static_cast<std::size_t>(limit.width) * limit.height, 6));
    std::vector<std::uint8_t> data;
    for (int i = 0; i < bytes; ++i) data.push_back(ImageByte(image, i));
    WriteWholeFile(scratch.File("EDGE.img"), MemoryImageBytes(bytes, data));
    const PausedRun paused = RunScriptRecordingPauses("F10 F3 Enter Esc Esc", {.directory = scratch.Path()});
    EXPECT_EQ(paused.messages, std::vector<std::string>{"Load Complete"});
    EXPECT_EQ(paused.run.result.beeps, 0);
    EXPECT_EQ(ImageWindowPixel(paused.run.shown, limit.width - 1, limit.height - 1), 6);
    EXPECT_EQ(TabletCell(paused.run.shown, limit.width - 1, limit.height - 1), 6);
  }
}

}  // namespace
}  // namespace pm::test
