// The include check and the level check against a scratch copy of the tree
// with one change each. The include check (scripts/check-includes.py): an
// include against the levels, a system header its library does not name, a
// file no target lists or a table of levels that disagrees with the
// CMakeLists must fail it and be named; what the levels allow must pass. The
// level check (configuring): a DEPENDS upwards, sideways or round a cycle
// must fail the configuration.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"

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

// Puts `line` after the first line that is `after`, or removes that line
// when `line` is null.
void EditAfterLine(const fs::path& file, const std::string& after, const char* line) {
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  std::istringstream in(test::ReadWholeFile(file.string()));
  std::string edited;
  bool found = false;
  for (std::string text; std::getline(in, text);) {
    if (!found && text.rfind(after, 0) == 0) {
      found = true;
      if (line == nullptr) continue;
      edited += text + "\n" + line + "\n";
      continue;
    }
    edited += text + "\n";
  }
  ASSERT_TRUE(found) << file << " has no line starting " << after;
  test::WriteWholeFile(file.string(), edited);
}

struct Change {
  const char* name;
  const char* file;  // relative to the tree; created if it does not exist
  const char* line;  // appended to the file
  bool passes;
  const char* named;  // what the failure must mention
  // Instead of appending: the line starting with `after` is removed, or
  // followed by `line`.
  const char* after = nullptr;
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
    {"PosixHeader", "src/platform/screen.cpp", "#include <sys/stat.h>", true, ""},
    {"EditorIncludesLibpng", "src/editor/tablet.cpp", "#include <png.h>", false, "<png.h>"},
    {"EditorIncludesSdl", "src/editor/tablet.cpp", "#include <SDL2/SDL.h>", false, "<SDL2/SDL.h>"},
    {"EditorIncludesSdlQuoted", "src/editor/tablet.cpp", "#include \"SDL.h\"", false, "<SDL.h>"},
    {"ScriptedHostIncludesSdlBesideTheWindowHost", "src/platform/hosts/scripted_host.cpp", "#include <SDL.h>", false,
     "pm_scripted_host"},
    {"WindowHostIncludesSdl", "src/platform/hosts/window_host.cpp", "#include <SDL.h>", true, ""},
    {"TableHasTheEditorAtAnotherLevel", "src/README.md",
     "| 1 | `editor/` | `pm_editor` | `pm_file_formats`, "
     "`pm_platform` | |",
     false, "pm_editor is at level 1 here", "| 2 | `editor/` | `pm_editor` |"},
    {"TableLeavesOutALibrary", "src/README.md", nullptr, false, "pm_mouse (src/mouse/CMakeLists.txt) has no row",
     "| 3 | `mouse/` | `pm_mouse` |"},
    {"TableGivesTheEditorLibpng", "src/README.md",
     "| 2 | `editor/` | `pm_editor` | `pm_file_formats`, "
     "`pm_platform` | `png.h` |",
     false, "pm_editor may include png.h", "| 2 | `editor/` | `pm_editor` |"},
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
  if (change.after != nullptr) {
    // A row replaced: the new one after the old one, which is then removed.
    const fs::path file = root / change.file;
    if (change.line != nullptr) EditAfterLine(file, change.after, change.line);
    EditAfterLine(file, change.after, nullptr);
  } else if (change.file != nullptr) {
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

// The whole source tree but for build trees and the repository.
void CopySourceTree(const fs::path& root) {
  for (const fs::directory_entry& entry : fs::directory_iterator(PM_SOURCE_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") || fs::exists(entry.path() / "CMakeCache.txt")) continue;
    fs::copy(entry.path(), root / name, fs::copy_options::recursive);
  }
}

struct LinkChange {
  const char* name;
  const char* folder;   // the CMakeLists.txt changed, relative to the tree
  const char* library;  // whose pm_library(...) gets the DEPENDS
  const char* depends;
  bool passes;
  const char* named;  // what the failure must mention
};

const LinkChange kLinkChanges[] = {
    {"NothingChanged", nullptr, nullptr, nullptr, true, ""},
    {"FormatsLinkTheScriptedHostAbove", "src/files/formats", "pm_file_formats", "pm_scripted_host", false,
     "pm_file_formats (level 1) DEPENDS pm_scripted_host (level 2), upwards\n"},
    {"MouseLinksTheDialogsBesideIt", "src/mouse", "pm_mouse", "pm_file_dialogs", false,
     "pm_mouse (level 3) DEPENDS pm_file_dialogs (level 3), sideways\n"},
    {"PlatformLinksTheEditorACycle", "src/platform", "pm_platform", "pm_editor", false,
     "pm_platform (level 0) DEPENDS pm_editor (level 2), upwards, and pm_editor links pm_platform: a cycle"},
    {"EditorLinksNoLibrary", "src/editor", "pm_editor", "pm_no_such_library", false,
     "pm_editor DEPENDS pm_no_such_library, which is no pm_library"},
    {"AppLinksWhatItAlreadyHas", "src/app", "pm_app", "pm_editor", true, ""},
};

void PrintTo(const LinkChange& change, std::ostream* out) { *out << change.name; }

class LevelCheck : public testing::TestWithParam<LinkChange> {};

// Configuring the scratch tree (the smallest configuration: no window, tests
// or benchmarks, which the levels do not need) with one DEPENDS added.
TEST_P(LevelCheck, ConfiguringFailsOnALinkAgainstTheLevels) {
  const LinkChange& change = GetParam();
  test::ScratchDirectory directory(std::string("level_check_") + change.name);
  const fs::path root = fs::path(directory.Path()) / "tree";
  fs::create_directory(root);
  CopySourceTree(root);
  if (change.folder != nullptr) {
    EditAfterLine(root / change.folder / "CMakeLists.txt", std::string("pm_library(") + change.library,
                  (std::string("  DEPENDS ") + change.depends).c_str());
  }

  // CMake reads a package registry under HOME: the run gets a HOME of its own.
  const std::string home = directory.File("home");
  fs::create_directory(home);
  test::ProcessOptions options;
  options.executable = PM_CMAKE;
  options.arguments = {"-S",
                       root.string(),
                       "-B",
                       directory.File("build"),
                       std::string("-DCMAKE_CXX_COMPILER=") + PM_CXX_COMPILER,
                       "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF",
                       "-DPM_BUILD_WINDOW=OFF",
                       "-DPM_BUILD_TESTS=OFF",
                       "-DPM_BUILD_BENCH=OFF"};
  options.directory = directory.Path();
  options.environmentChanges = {{"HOME", home},
                                {"XDG_CONFIG_HOME", home + "/.config"},
                                {"XDG_CACHE_HOME", home + "/.cache"},
                                {"XDG_DATA_HOME", home + "/.local/share"}};
  const test::ProcessRun run = test::RunProcess(options);
  if (change.passes) {
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  } else {
    EXPECT_NE(run.exitStatus, 0) << run.standardOutput;
    EXPECT_NE(run.standardError.find(std::string(change.folder) + "/CMakeLists.txt: " + change.named),
              std::string::npos)
        << run.standardError;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, LevelCheck, testing::ValuesIn(kLinkChanges),
                         [](const testing::TestParamInfo<LinkChange>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pm
