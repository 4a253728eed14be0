// The Export screen (F9) through the whole program: the files it writes are
// byte for byte those `pixmason convert` makes of the same part of the
// drawing saved as a .img, and its refusals are the save's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/key_script.h"
#include "support/page_checks.h"
#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

// Colours 0, 4 and 9 side by side, the corners of the tablet among them, so
// a mask of 0 or 4 leaves some pixels and takes others.
const std::vector<Cell> kDrawing = {{0, 0, 4},   {1, 0, 4},  {2, 0, 9},    {39, 0, 9}, {20, 15, 15},
                                    {21, 15, 8}, {0, 29, 2}, {39, 29, 14}, {5, 3, 4}};

// The crop lines: the left line one cell in and the top one down, the right
// line three cells in; and the whole tablet.
constexpr const char* kCroppedBox = "Right Down Space Left Left Left Esc";
constexpr const char* kWholeTablet = "Esc";

struct ExportCase {
  const char* name;
  const char* box;
  std::string exportKeys;            // from the format panel on
  std::vector<std::string> convert;  // after "convert PIC.img OUT.ext"
  std::string extension;
  bool maskFile;
};

const ExportCase kExports[] = {
    {"PngAtScale3", kCroppedBox, "\"A\" \"3\" Enter Enter \"EXP\" Enter", {"--scale", "3"}, ".png", false},
    {"PngMasked",
     kWholeTablet,
     "\"a\" \"2\" Enter \"4\" Enter \"EXP\" Enter",
     {"--scale", "2", "--mask", "4"},
     ".png",
     false},
    {"GwBasicMasked",
     kCroppedBox,
     "\"B\" \"0\" Enter \"EXP\" Enter \"HEROES\" Enter",
     {"--dialect", "gw", "--name", "HEROES", "--mask", "0"},
     ".bas",
     false},
    {"QuickBasic", kWholeTablet, "\"C\" Enter \"EXP\" Enter Enter", {"--dialect", "qb"}, ".bas", false},
    {"MaskedImagePair", kCroppedBox, "\"D\" \"4\" Enter \"EXP\" Enter", {"--mask", "4"}, ".img", true},
};

TEST(DialogsExport, FilesAreThoseOfConvertOnTheSavedPicture) {
  for (const ExportCase& c : kExports) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch(std::string("export_") + c.name);
    const PausedRun paused = RunScriptRecordingPauses(
        PaintScript(kDrawing) + "F10 F2 " + c.box + " \"A\" \"PIC\" Enter Esc F9 " + c.box + " " + c.exportKeys,
        {.directory = scratch.Path()});
    EXPECT_EQ(paused.messages, (std::vector<std::string>{"Save Complete", "Export Complete"}));
    EXPECT_EQ(paused.run.result.beeps, 0);
    // An export is not a save: the drawing stays saved by the save alone.
    EXPECT_EQ(paused.run.result.state.imageSaved, 1);

    std::vector<std::string> arguments = {"convert", "PIC.img", "CONV" + c.extension};
    arguments.insert(arguments.end(), c.convert.begin(), c.convert.end());
    const ProcessRun converted = RunProcess(arguments, "", scratch.Path());
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;

    ASSERT_TRUE(fs::exists(scratch.File("EXP" + c.extension)));
    const std::string exported = ReadWholeFile(scratch.File("EXP" + c.extension));
    EXPECT_FALSE(exported.empty());
    EXPECT_EQ(exported, ReadWholeFile(scratch.File("CONV" + c.extension)));
    EXPECT_EQ(fs::exists(scratch.File("EXPM" + c.extension)), c.maskFile);
    if (c.maskFile) {
      EXPECT_EQ(ReadWholeFile(scratch.File("EXPM" + c.extension)), ReadWholeFile(scratch.File("CONVM" + c.extension)));
    }
  }
}

// With frames, the export takes the frame shown: here the second, a copy
// of the first with one cell more, is what a drawing of those two cells
// alone saved and converted gives.
TEST(DialogsExport, TakesTheFrameShown) {
  ScratchDirectory scratch("export_frame");
  const PausedRun exported = RunScriptRecordingPauses("Space ext:82 Right Space F9 Esc \"A\" Enter Enter \"EXP\" Enter",
                                                      {.directory = scratch.Path()});
  EXPECT_EQ(exported.messages, std::vector<std::string>{"Export Complete"});
  EXPECT_TRUE(ShowsText(exported.run.shown, 24, 1, "Frame 2 of 2", 7));
  const PausedRun saved =
      RunScriptRecordingPauses("Space Right Space F10 F2 Esc \"A\" \"PIC\" Enter Esc", {.directory = scratch.Path()});
  EXPECT_EQ(saved.messages, std::vector<std::string>{"Save Complete"});
  ASSERT_EQ(RunProcess({"convert", "PIC.img", "CONV.png"}, "", scratch.Path()).exitStatus, 0);
  ASSERT_TRUE(fs::exists(scratch.File("EXP.png")));
  EXPECT_EQ(ReadWholeFile(scratch.File("EXP.png")), ReadWholeFile(scratch.File("CONV.png")));
}

// Exporting a masked pair again under the same name replaces both files, as
// a save replaces a file of its name: the mask is part of the name given.
TEST(DialogsExport, AMaskedPairExportedAgainReplacesBothFiles) {
  ScratchDirectory scratch("export_again");
  const PausedRun exported = RunScriptRecordingPauses(
      "Space F9 Esc \"D\" Enter \"EXP\" Enter Right Space F9 Esc \"D\" Enter \"EXP\" Enter "
      "F10 F2 Esc \"A\" \"PIC\" Enter Esc",
      {.directory = scratch.Path()});
  EXPECT_EQ(exported.messages, (std::vector<std::string>{"Export Complete", "Export Complete", "Save Complete"}));
  EXPECT_EQ(exported.run.result.beeps, 0);
  ASSERT_EQ(RunProcess({"convert", "PIC.img", "CONV.img", "--mask"}, "", scratch.Path()).exitStatus, 0);
  EXPECT_EQ(ReadWholeFile(scratch.File("EXP.img")), ReadWholeFile(scratch.File("CONV.img")));
  EXPECT_EQ(ReadWholeFile(scratch.File("EXPM.img")), ReadWholeFile(scratch.File("CONVM.img")));
}

// What the export refuses leaves no file and says so as the save does; E
// writes nothing and says nothing; the editor goes on either way.
TEST(DialogsExport, RefusalsWriteNothing) {
  struct Refusal {
    const char* name;
    std::string keys;
    std::vector<std::string> messages;
    int beeps;
  };
  const Refusal refusals[] = {
      {"NoExport", "\"E\"", {}, 0},
      {"ScaleTooLarge", "\"A\" \"99\" Enter Enter \"EXP\" Enter", {"Illegal function call"}, 1},
      {"MaskColourNotANumber", "\"D\" \"x\" Enter \"EXP\" Enter", {"Illegal function call"}, 1},
      {"ArrayNameBasicRefuses", "\"C\" Enter \"EXP\" Enter \"PRINT\" Enter", {"Illegal function call"}, 1},
      {"EmptyFileName", "\"A\" Enter Enter Enter", {"Bad file name"}, 1},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    ScratchDirectory scratch(std::string("export_refused_") + r.name);
    const PausedRun paused =
        RunScriptRecordingPauses(PaintScript(kDrawing) + "F9 Esc " + r.keys, {.directory = scratch.Path()});
    EXPECT_EQ(paused.messages, r.messages);
    EXPECT_EQ(paused.run.result.beeps, r.beeps);
    EXPECT_EQ(paused.run.result.exit, ProgramExit::ScriptEnd);
    EXPECT_TRUE(fs::is_empty(scratch.Path()));
  }
}

}  // namespace
}  // namespace pm::test
