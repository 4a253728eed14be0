// The include check against a scratch copy of the tree with one change each:
// an include against the levels, or a file no target lists, must fail it and
// name the file; includes the levels allow must pass.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/scratch_directory.h"

namespace pm {
namespace {

namespace fs = std::filesystem;

struct CheckRun {
  int status = -1;
  std::string output;
};

CheckRun RunCheck(const fs::path& root) {
  const std::string command = std::string(PM_PYTHON) + " " + PM_SOURCE_DIR +
                              "/scripts/check-includes.py --complete --root '" + root.string() + "' " +
                              PM_TARGET_FILES + " 2>&1";
  CheckRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk{};
  while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) run.output += chunk.data();
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// src/, tests/ and bench/ as the build lists them.
void CopyTree(const fs::path& root) {
  for (const char* folder : {"src", "tests", "bench"}) {
    fs::copy(fs::path(PM_SOURCE_DIR) / folder, root / folder, fs::copy_options::recursive);
  }
}

void AppendLine(const fs::path& file, const std::string& line) {
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  std::ofstream(file, std::ios::app) << line << "\n";
}

struct Change {
  const char* name;
  const char* file;  // relative to the tree; created if it does not exist
  const char* line;
  bool passes;
  const char* named;  // what the failure must mention
};

const Change kChanges[] = {
    {"NothingChanged", nullptr, nullptr, true, ""},
    {"PlatformIncludesEditor", "src/platform/screen.cpp", "#include \"editor/work_area.h\"", false,
     "src/platform/screen.cpp"},
    {"PlatformIncludesEditorInAngleBrackets", "src/platform/keyboard.h", "#include <editor/work_area.h>", false,
     "src/platform/keyboard.h"},
    {"EditorIncludesTheDialogsAboveIt", "src/editor/tablet.cpp", "#include \"files/dialogs/save_exit_menu.h\"", false,
     "pm_file_dialogs"},
    {"MouseModeIncludesTheDialogsBesideIt", "src/mouse/mouse_mode.cpp", "#include \"files/dialogs/save_exit_menu.h\"",
     false, "pm_file_dialogs"},
    {"FormatsIncludeTheEditor", "src/files/formats/image_array.h", "#include \"editor/editor_state.h\"", false,
     "src/files/formats/image_array.h"},
    {"ScriptedHostIncludesTheWindowHostBesideIt", "src/platform/hosts/scripted_host.cpp",
     "#include \"platform/hosts/window_host.h\"", false, "pm_window_host"},
    {"LibraryIncludesATestHelper", "src/app/program.cpp", "#include \"support/scripted_run.h\"", false,
     "pm_test_support"},
    {"HeaderThatIsNoFileOfTheTree", "src/editor/tablet.cpp", "#include \"editor/no_such_header.h\"", false,
     "editor/no_such_header.h"},
    {"FileNoTargetLists", "src/editor/stray_screen.cpp", "#include \"editor/editor_state.h\"", false,
     "src/editor/stray_screen.cpp"},
    {"TestNoTargetLists", "tests/stray_test.cpp", "#include <gtest/gtest.h>", false, "tests/stray_test.cpp"},
    {"MouseIncludesALevelBelowThroughTheEditor", "src/mouse/preview.cpp", "#include \"platform/screen.h\"", true, ""},
    {"CommentedOutInclude", "src/platform/screen.cpp", "// #include \"editor/work_area.h\"", true, ""},
    {"SystemHeader", "src/platform/screen.cpp", "#include <vector>", true, ""},
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class IncludeCheck : public testing::TestWithParam<Change> {};

TEST_P(IncludeCheck, HoldsEveryIncludeToTheLevels) {
  if (!PM_INCLUDE_CHECK_COMPLETE)
    GTEST_SKIP() << "this configuration leaves targets out, so not every file is in a list";
  const Change& change = GetParam();
  test::ScratchDirectory directory(std::string("include_check_") + change.name);
  const fs::path root = directory.Path();
  CopyTree(root);
  if (change.file != nullptr) {
    const fs::path file = root / change.file;
    if (!fs::exists(file)) std::ofstream(file) << "// A file of the scratch tree only.\n";
    AppendLine(file, change.line);
  }

  const CheckRun run = RunCheck(root);
  if (change.passes) {
    EXPECT_EQ(run.status, 0) << run.output;
  } else {
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(change.named), std::string::npos) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, IncludeCheck, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pm
