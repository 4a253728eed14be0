// The real window on a private X server (Xvfb), typed into and clicked in
// with xdotool as a person would, against the scripted run of the same
// input: the same files byte for byte and the same page. The page is read
// from the window itself and scaled back to 640 x 350.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/panels.h"
#include "editor/work_area.h"
#include "support/key_script.h"
#include "support/page_text.h"
#include "support/pixmason_process.h"
#include "support/png_files.h"
#include "support/scratch_directory.h"
#include "support/scripted_run.h"
#include "support/tiny_disk.h"
#include "support/whole_file.h"
#include "support/x_session.h"

namespace pm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Cell;
using test::CellRect;
using test::KeyScript;

constexpr char kTitle[] = "PIXEL MASONRY";
constexpr int kPictureWidth = 640;  // the page fills a 4:3 picture of 640 x 480
constexpr int kPictureHeight = 480;
constexpr std::uint8_t kNoColour = 255;  // a window pixel that is no EGA colour
constexpr auto kSettle = 20s;            // the most any step here may take

constexpr std::uint8_t kPalette[kColourCount][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

std::uint8_t ColourOf(const std::uint8_t* rgb) {
  for (int colour = 0; colour < kColourCount; ++colour) {
    if (rgb[0] == kPalette[colour][0] && rgb[1] == kPalette[colour][1] && rgb[2] == kPalette[colour][2]) {
      return static_cast<std::uint8_t>(colour);
    }
  }
  return kNoColour;
}

// Where the page lies in a window of the given size: a 4:3 picture as large
// as fits, centred, the rest letterbox.
struct PictureArea {
  int left, top, width, height;
  // Whole window pixels, as a renderer's logical size lays them out: the
  // largest 4:3 picture that fits (cut to whole pixels), centred.
  static PictureArea In(int windowWidth, int windowHeight) {
    double scale =
        std::min(static_cast<double>(windowWidth) / kPictureWidth, static_cast<double>(windowHeight) / kPictureHeight);
    const int width = static_cast<int>(kPictureWidth * scale);
    const int height = static_cast<int>(kPictureHeight * scale);
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
  }
  // The window point at the centre of page pixel (x, y).
  int WindowX(int x) const { return left + (2 * x + 1) * width / (2 * kPageWidth); }
  int WindowY(int y) const { return top + (2 * y + 1) * height / (2 * kPageHeight); }
};

// The page as the window shows it: each page pixel read at its centre.
Page PageOf(const test::WindowPicture& picture) {
  PictureArea area = PictureArea::In(picture.width, picture.height);
  Page page;
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      std::size_t at = (static_cast<std::size_t>(area.WindowY(y)) * picture.width + area.WindowX(x)) * 3;
      page.pixels[y * kPageWidth + x] = ColourOf(&picture.rgb[at]);
    }
  }
  return page;
}

void WritePage(const Page& page, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << kPageWidth << " " << kPageHeight << "\n255\n";
  for (std::uint8_t colour : page.pixels) {
    const std::uint8_t* rgb = colour < kColourCount ? kPalette[colour] : kPalette[kColourCount - 1];
    out.write(reinterpret_cast<const char*>(rgb), 3);
  }
}

struct Region {
  int x1 = 0, y1 = 0, x2 = kPageWidth - 1, y2 = kPageHeight - 1;
};

// Empty when the region is the same in both pages, else where it differs.
std::string Difference(const Page& actual, const Page& expected, const Region& region = {}) {
  int differing = 0;
  std::ostringstream first;
  for (int y = region.y1; y <= region.y2; ++y) {
    for (int x = region.x1; x <= region.x2; ++x) {
      if (actual.At(x, y) == expected.At(x, y)) continue;
      if (differing++ == 0) {
        first << "first at (" << x << ", " << y << "): " << int{actual.At(x, y)} << " instead of "
              << int{expected.At(x, y)};
      }
    }
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, " + first.str();
}

// xdotool's name for a key of the scripted-run language; a quoted text is
// typed character by character.
// The codes a PC keyboard gives for Ctrl and a key, as the keys that type them.
const std::map<std::string, std::string> kCtrlKeys = {{"chr:25", "ctrl+y"},     {"chr:26", "ctrl+z"},
                                                      {"ext:115", "ctrl+Left"}, {"ext:116", "ctrl+Right"},
                                                      {"ext:141", "ctrl+Up"},   {"ext:145", "ctrl+Down"}};

std::vector<std::string> XdotoolKeys(const std::vector<std::string>& tokens) {
  std::vector<std::string> keys;
  for (const std::string& token : tokens) {
    if (token.size() >= 2 && token.front() == '"') {
      for (char c : token.substr(1, token.size() - 2)) keys.push_back(c == ' ' ? "space" : std::string(1, c));
    } else if (token == "Esc") {
      keys.push_back("Escape");
    } else if (token == "Enter") {
      keys.push_back("Return");
    } else if (token == "Space") {
      keys.push_back("space");
    } else if (const auto ctrl = kCtrlKeys.find(token); ctrl != kCtrlKeys.end()) {
      keys.push_back(ctrl->second);
    } else {
      keys.push_back(token);  // Right, Left, Up, Down, F1 .. F12 are xdotool's names too
    }
  }
  return keys;
}

// In a sanitizer build the leak check at exit finds what the X, D-Bus and GL
// libraries keep until the process ends, and turns a clean quit into exit
// status 1. Our own code's leaks are checked by every scripted run; the
// address checks stay on here too.
std::string LeakCheckOff() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options != nullptr ? std::string(options) + ":" : "") + "detect_leaks=0";
}

class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
#if !PM_HAVE_WINDOW
    missing_ = "this build has no window (configured with -DPM_BUILD_WINDOW=OFF)";
    return;
#endif
    for (const char* tool : {"Xvfb", "xdotool", "python3"}) {
      if (!test::FindOnPath(tool)) {
        missing_ = std::string(tool) + " is not installed (Debian packages xvfb, xdotool, python3)";
        return;
      }
    }
    logs_ = fs::path(testing::TempDir()) / ("peers_" + std::to_string(getpid()) + "_xvfb");
    fs::create_directories(logs_);
    display_ = std::make_unique<test::VirtualDisplay>();
    if (!display_->Start(logs_)) display_.reset();
  }
  // The server's log is only of use when it did not start.
  static void TearDownTestSuite() {
    if (display_ != nullptr) fs::remove_all(logs_);
    display_.reset();
  }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << missing_;
    ASSERT_NE(display_, nullptr) << "Xvfb did not start; see " << logs_ / "xvfb.log";
  }

  // A directory for this test, kept while the fixture lives.
  fs::path FreshDirectory(const std::string& name) {
    return directories_.emplace_back(std::make_unique<test::ScratchDirectory>("window_" + name))->Path();
  }

  // Starts the editor's window in `directory` and waits until it shows the
  // page the scripted run starts with, so the editor is waiting for keys.
  void StartEditor(const fs::path& directory) { StartEditor(directory, {}, ScriptedPage("", "start")); }

  // The same with `arguments` after the program's name, waiting for the
  // page `start`.
  void StartEditor(const fs::path& directory, const std::vector<std::string>& arguments, const Page& start,
                   const Region& region = {}) {
    directory_ = directory;
    std::vector<std::string> environment = display_->Environment();
    environment.push_back(LeakCheckOff());
    std::vector<std::string> command = {PM_PIXMASON};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(editor_.Start(command, directory, environment, directory / "pixmason.log"));
    ASSERT_TRUE(test::PollUntil([&] { return (window_ = test::FindWindow(*display_, kTitle)) != 0; }, kSettle))
        << "no window titled \"" << kTitle << "\"";
    test::RunOn(*display_, "xdotool windowfocus --sync " + std::to_string(window_));
    ASSERT_TRUE(WaitForPage(start, region)) << "the first frame: " << lastDifference_;
  }

  // The page the window shows now; false when it cannot be read. SDL may
  // replace the window it opened first, so a window that went away is
  // looked for again by its title.
  bool ReadPage(Page& page) {
    test::WindowPicture picture;
    if (!test::ReadWindowPicture(*display_, window_, directory_ / "window.ppm", picture)) {
      window_ = test::FindWindow(*display_, kTitle);
      return false;
    }
    page = PageOf(picture);
    return true;
  }

  // Waits until the window shows `expected` in `region`; the last difference
  // stays in lastDifference_ for the failure message, and both pages are
  // left in the test's directory to look at.
  bool WaitForPage(const Page& expected, const Region& region = {}) {
    Page shown;
    bool same = test::PollUntil(
        [&] {
          if (!ReadPage(shown)) {
            lastDifference_ = "the window's pixels could not be read";
            return false;
          }
          lastDifference_ = Difference(shown, expected, region);
          return lastDifference_.empty();
        },
        kSettle);
    if (!same) {
      WritePage(shown, directory_ / "shown_page.ppm");
      WritePage(expected, directory_ / "expected_page.ppm");
      lastDifference_ += " (pages in " + directory_.string() + ")";
    }
    return same;
  }

  void PressKeys(const std::vector<std::string>& tokens) {
    std::string command = "xdotool key --delay 15";
    for (const std::string& key : XdotoolKeys(tokens)) command += " " + test::ShellQuote(key);
    int status = -1;
    test::RunOn(*display_, command, &status);
    ASSERT_EQ(status, 0) << command;
  }

  // Any xdotool command that needs no output.
  void Xdotool(const std::string& arguments) {
    int status = -1;
    test::RunOn(*display_, "xdotool " + arguments, &status);
    ASSERT_EQ(status, 0) << arguments;
  }

  // Where the page lies in the window now.
  PictureArea Area() {
    test::WindowPicture picture;
    EXPECT_TRUE(test::ReadWindowPicture(*display_, window_, directory_ / "window.ppm", picture));
    return PictureArea::In(picture.width, picture.height);
  }

  // xdotool's move of the X pointer to the centre of page pixel (x, y).
  std::string MoveTo(const PictureArea& area, int x, int y) const {
    return "mousemove --window " + std::to_string(window_) + " " + std::to_string(area.WindowX(x)) + " " +
           std::to_string(area.WindowY(y));
  }

  // Moves the X pointer to the centre of page pixel (x, y) in the window.
  void PointAt(int x, int y) { Xdotool(MoveTo(Area(), x, y)); }

  // Starts the editor with colour `colour` current, in the mouse mode.
  void StartInMouseMode(const std::string& name, int colour) {
    StartEditor(FreshDirectory(name));
    KeyScript keys;
    keys.ChooseColour(colour).Key("F4");
    PressKeys(keys.Tokens());
    const Region helpPanel = {488, 0, kPageWidth - 1, 14 * 15};
    ASSERT_TRUE(WaitForPage(ScriptedPage(keys.Text(), name + "_mode"), helpPanel))
        << "the mouse mode's panel: " << lastDifference_;
  }

  // Waits until the image-window pixels of the given cells (column, row)
  // all show `colour`; false with the cells that do not in lastDifference_.
  bool WaitForCells(const std::vector<std::pair<int, int>>& cells, int colour) {
    return test::PollUntil(
        [&] {
          Page page;
          if (!ReadPage(page)) return false;
          lastDifference_.clear();
          for (const auto& [column, row] : cells) {
            if (page.At(kImageLeft + column, kImageTop + row) != colour) {
              lastDifference_ += " (" + std::to_string(column) + "," + std::to_string(row) + ")";
            }
          }
          return lastDifference_.empty();
        },
        kSettle);
  }

  // The scripted run of `script` in its own directory: the page it ended on.
  Page ScriptedPage(const std::string& script, const std::string& name) {
    test::BinaryRun run = test::RunPixmason(script, "", FreshDirectory("scripted_" + name).string());
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(run.haveShot);
    return run.shot;
  }

  static inline std::unique_ptr<test::VirtualDisplay> display_;
  static inline std::string missing_;
  static inline fs::path logs_;
  std::vector<std::unique_ptr<test::ScratchDirectory>> directories_;  // outlive the editor, declared first
  test::ChildProcess editor_;
  unsigned long window_ = 0;
  fs::path directory_;
  std::string lastDifference_;
};

// Draws in several colours, changes the background, saves a rectangle as
// both files, draws on, and loads the image back through the question and
// the positioning.
TEST_F(WindowTest, KeySessionGivesTheFilesAndPageOfTheScriptedRun) {
  KeyScript keys;
  keys.Paint({{2, 1, 4}, {3, 1, 4}, {5, 2, 10}, {6, 3, 14}, {1, 4, 9}, {8, 5, 9}})
      .ChooseBackground(1)
      .Paint({{4, 4, 0}, {7, 2, 12}})
      .Save({1, 1, 8, 5}, "C", "SESSION")
      .Paint({{20, 20, 13}})
      .Key("F10")
      .Key("F3")
      .Type("Y")
      .Key("Enter")
      .Key("Right", 3)
      .Key("Down", 2)
      .Key("Esc")
      .Key("Esc");

  const fs::path& scripted = FreshDirectory("session_scripted");
  test::BinaryRun run = test::RunPixmason(keys.Text(), "", scripted.string());
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  ASSERT_TRUE(run.haveShot);

  StartEditor(FreshDirectory("session"));
  PressKeys(keys.Tokens());
  EXPECT_TRUE(WaitForPage(run.shot)) << "the final page: " << lastDifference_;
  for (const char* file : {"SESSION.img", "SESSION.bas"}) {
    std::string expected = test::ReadWholeFile(scripted / file);
    ASSERT_FALSE(expected.empty()) << "the scripted run saved no " << file;
    EXPECT_EQ(test::ReadWholeFile(directory_ / file), expected) << file;
  }
}

// Ctrl+Z and Ctrl+Y, the fill, the flips and Ctrl with the arrows typed on
// the window's keyboard do what their codes do in the scripted run.
TEST_F(WindowTest, EditingKeysGiveThePageOfTheScriptedRun) {
  KeyScript keys;
  keys.Paint({{2, 1, 4}, {3, 1, 4}, {3, 2, 4}, {2, 3, 10}})
      .Key("ext:116")
      .Key("ext:145", 2)
      .Type("h")
      .Key("ext:115")
      .Key("ext:141")
      .Type("v")
      .Key("chr:26", 2)
      .Key("chr:25")
      .ChooseColour(12)
      .Type("g");

  const Page expected = ScriptedPage(keys.Text(), "editing");
  StartEditor(FreshDirectory("editing"));
  PressKeys(keys.Tokens());
  EXPECT_TRUE(WaitForPage(expected)) << "the final page: " << lastDifference_;
}

// A click paints the cell under the pointer; a drag paints the cells the
// pointer rested on and skips those it jumped over.
TEST_F(WindowTest, MouseClickAndDragPaintTheCellsOfTheScriptedRun) {
  struct Point {
    int x, y;
  };
  const Point drag[] = {{35, 35}, {85, 35}, {85, 95}};  // cells (3,3), (8,3), (8,9)
  const Point click = {155, 205};                       // cell (15,20)
  KeyScript colour;
  colour.ChooseColour(3).Key("F4");

  std::ostringstream script;
  script << colour.Text() << "move:" << drag[0].x << "," << drag[0].y << " ldown\n";
  for (const Point& point : {drag[1], drag[2]}) script << "wait:20 move:" << point.x << "," << point.y << "\n";
  script << "wait:20 lup move:" << click.x << "," << click.y << " lclick\nF4\n";
  Page expected = ScriptedPage(script.str(), "mouse");
  Page inMouseMode = ScriptedPage(colour.Text(), "mouse_mode");

  StartEditor(FreshDirectory("mouse"));
  PressKeys(colour.Tokens());
  const Region helpPanel = {488, 0, kPageWidth - 1, 14 * 15};
  ASSERT_TRUE(WaitForPage(inMouseMode, helpPanel)) << "the mouse mode's panel: " << lastDifference_;

  // Each step waits for its cell to show in the image window, which the
  // pointer never covers.
  auto cellShown = [&](const Point& point) {
    Page wanted = expected;
    const int x = kImageLeft + point.x / kTabletCellPitch;
    const int y = kImageTop + point.y / kTabletCellPitch;
    return WaitForPage(wanted, {x, y, x, y});
  };
  PointAt(drag[0].x, drag[0].y);
  Xdotool("mousedown 1");
  ASSERT_TRUE(cellShown(drag[0])) << lastDifference_;
  for (const Point& point : {drag[1], drag[2]}) {
    PointAt(point.x, point.y);
    ASSERT_TRUE(cellShown(point)) << lastDifference_;
  }
  Xdotool("mouseup 1");
  PointAt(click.x, click.y);
  Xdotool("click 1");
  ASSERT_TRUE(cellShown(click)) << lastDifference_;
  PressKeys({"F4"});
  EXPECT_TRUE(WaitForPage(expected)) << "the page after leaving the mouse mode: " << lastDifference_;
}

// pixmason FILE: the window starts with the picture in the image window and
// on the tablet, as the scripted run does, and the file saves back unchanged.
TEST_F(WindowTest, AFileOnTheCommandLineStartsTheWindowWithIt) {
  test::PngSpec sprite{13, 7, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}};
  for (std::uint32_t rgb : test::kStandardEgaColours) sprite.palette.push_back(test::PngColour(rgb));
  for (int i = 0; i < 13 * 7; ++i) sprite.samples.push_back(static_cast<std::uint8_t>((i * 5 + i / 13) % 16));
  const fs::path& scripted = FreshDirectory("open_scripted");
  test::WritePng((scripted / "sprite.png").string(), sprite);
  const test::BinaryRun run = test::RunPixmason("", "sprite.png", scripted.string());
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  ASSERT_TRUE(run.haveShot);

  const fs::path& directory = FreshDirectory("open");
  test::WritePng((directory / "sprite.png").string(), sprite);
  StartEditor(directory, {"sprite.png"}, run.shot);
  KeyScript keys;
  keys.Save({0, 0, 13, 7}, "A", "BACK").Key("F10").Key("F4");
  PressKeys(keys.Tokens());
  EXPECT_TRUE(editor_.WaitForExit(kSettle)) << "the editor did not quit";
  test::ProcessRun convert = test::RunProcess({"convert", "sprite.png", "FROMPNG.img"}, "", directory.string());
  ASSERT_EQ(convert.exitStatus, 0) << convert.standardError;
  EXPECT_EQ(test::ReadWholeFile(directory / "BACK.img"), test::ReadWholeFile(directory / "FROMPNG.img"));
}

// A PNG sheet with --frames: the window starts on frame 1 of 2 and PgDn
// shows frame 2, each as the scripted run shows it; a save cropped to one
// frame writes every frame so, as convert --frames makes the sheet.
TEST_F(WindowTest, APngSheetWithFramesStartsTheWindowOnItsFirstFrame) {
  test::PngSpec sheet{26, 7, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}};
  for (std::uint32_t rgb : test::kStandardEgaColours) sheet.palette.push_back(test::PngColour(rgb));
  for (int i = 0; i < 26 * 7; ++i) sheet.samples.push_back(static_cast<std::uint8_t>((i * 5 + i / 26) % 16));
  const std::vector<std::string> arguments = {"--frames", "13,7", "sheet.png"};
  std::vector<Page> scripted;
  for (const char* script : {"", "PgDn"}) {
    const fs::path& directory = FreshDirectory(std::string("open_sheet_scripted") + (*script != 0 ? "_next" : ""));
    test::WritePng((directory / "sheet.png").string(), sheet);
    const test::BinaryRun run = test::RunPixmason(script, "--frames 13,7 sheet.png", directory.string());
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    ASSERT_TRUE(run.haveShot);
    scripted.push_back(run.shot);
  }

  const fs::path& directory = FreshDirectory("open_sheet");
  test::WritePng((directory / "sheet.png").string(), sheet);
  StartEditor(directory, arguments, scripted[0]);
  PressKeys({"Page_Down"});
  ASSERT_TRUE(WaitForPage(scripted[1])) << "frame 2: " << lastDifference_;
  KeyScript keys;
  keys.Save({0, 0, 13, 7}, "A", "BACK").Key("F10").Key("F4");
  PressKeys(keys.Tokens());
  EXPECT_TRUE(editor_.WaitForExit(kSettle)) << "the editor did not quit";
  test::ProcessRun convert =
      test::RunProcess({"convert", "sheet.png", "CUT.img", "--frames", "13,7"}, "", directory.string());
  ASSERT_EQ(convert.exitStatus, 0) << convert.standardError;
  EXPECT_EQ(test::ReadWholeFile(directory / "BACK.img"), test::ReadWholeFile(directory / "CUT.img"));
}

// Started from a file manager with a file it cannot use, the window opens
// with the empty drawing and says why on its message line (the advice as a
// command that works), until a key, which does nothing else; the run ends
// with status 0.
TEST_F(WindowTest, AFileThatCannotBeUsedIsToldOnTheMessageLine) {
  const fs::path& directory = FreshDirectory("open_unusable");
  test::PngSpec photo{2, 1, PNG_COLOR_TYPE_RGB, 8, {0x12, 0x34, 0x56, 0, 0, 0}, {}, {}};
  test::WritePng((directory / "photo.png").string(), photo);
  const Page start = ScriptedPage("", "start");
  // Everything above the message line is the start screen's.
  StartEditor(directory, {"photo.png"}, start, Region{0, 0, kPageWidth - 1, (kMessageRow - 1) * kCellHeight - 1});
  const std::string message =
      "photo.png: the pixel at (0, 0) has the colour #123456, not an EGA colour (pixmason convert --nearest "
      "photo.png OUT.png maps it)";
  Page page;
  ASSERT_TRUE(ReadPage(page));
  // The message line's 60 columns, then the row below it.
  EXPECT_EQ(test::ReadCells(page, kMessageRow, 1, 60, 7), message.substr(0, 60));
  EXPECT_EQ(test::ReadCells(page, kMessageRow + 1, 1, static_cast<int>(message.size()) - 60, 7), message.substr(60));
  // Right is used up by the message: the crosshair stays where it is.
  PressKeys({"Right"});
  EXPECT_TRUE(WaitForPage(start)) << "the message did not go: " << lastDifference_;
  PressKeys({"F10", "F4"});
  ASSERT_TRUE(editor_.WaitForExit(kSettle)) << "the editor did not quit";
  EXPECT_EQ(editor_.ExitStatus(), 0);
}

// With a drawing kept from a past run as well, the offer comes first and the
// file's line after the answer.
TEST_F(WindowTest, TheRecoveryOfferComesBeforeTheFilesLine) {
  const fs::path& directory = FreshDirectory("open_unusable_offer");
  const fs::path state = directory / "state";
  fs::create_directory(state);
  // A scripted run that ends with the drawing unsaved leaves its copy.
  const test::BinaryRun left =
      test::RunPixmason("F2 Down Esc Space", "--state-dir " + state.string(), directory.string());
  ASSERT_EQ(left.exitStatus, 0);
  test::WriteWholeFile(directory / "HERO.bas", "10 PRINT 1\r\n");
  const std::string offer = "An unsaved Image was kept from a past run, Restore it (Y/N)";
  const std::string line = "HERO.bas: not a program this program writes: expected a prog";
  StartEditor(directory, {"--state-dir", state.string(), "HERO.bas"}, ScriptedPage("", "start"),
              Region{0, 0, kPageWidth - 1, (kMessageRow - 1) * kCellHeight - 1});
  auto rowShows = [&](const std::string& text) {
    return test::PollUntil(
        [&] {
          Page page;
          return ReadPage(page) && test::ReadCells(page, kMessageRow, 1, static_cast<int>(text.size()), 7) == text;
        },
        kSettle);
  };
  ASSERT_TRUE(rowShows(offer)) << "no offer first";
  PressKeys({"\"N\""});
  ASSERT_TRUE(rowShows(line)) << "no file's line after the offer";
  PressKeys({"Esc"});
  EXPECT_TRUE(WaitForPage(ScriptedPage("", "start"))) << lastDifference_;
  PressKeys({"F10", "F4"});
  ASSERT_TRUE(editor_.WaitForExit(kSettle));
  EXPECT_EQ(editor_.ExitStatus(), 0);
}

// A brisk drag, reports 6 page pixels apart at 125 a second, paints every
// cell the pointer crosses: each report is a sample of the painting loop.
TEST_F(WindowTest, AFastDragPaintsEveryCellItCrosses) {
  StartInMouseMode("fast_drag", 3);
  const PictureArea area = Area();
  struct Stroke {
    int fromX, fromY, stepX, stepY, reports;
  };
  const Stroke strokes[] = {{5, 155, 6, 0, 66}, {205, 5, 0, 6, 49}, {5, 5, 6, 5, 58}};
  std::vector<std::pair<int, int>> crossed;
  for (const Stroke& stroke : strokes) {
    std::string drag = MoveTo(area, stroke.fromX, stroke.fromY) + " mousedown 1";
    for (int i = 0; i < stroke.reports; ++i) {
      const int x = stroke.fromX + i * stroke.stepX, y = stroke.fromY + i * stroke.stepY;
      drag += " sleep 0.008 " + MoveTo(area, x, y);
      if (crossed.empty() || crossed.back() != std::pair{x / kTabletCellPitch, y / kTabletCellPitch}) {
        crossed.emplace_back(x / kTabletCellPitch, y / kTabletCellPitch);
      }
    }
    Xdotool(drag + " mouseup 1");
  }
  EXPECT_TRUE(WaitForCells(crossed, 3)) << "cells left unpainted:" << lastDifference_;
}

// A press followed 20 ms later by a move paints the cell that was pressed:
// the press reaches the program before the move does.
TEST_F(WindowTest, APressThenAQuickMovePaintsThePressedCell) {
  StartInMouseMode("press_then_move", 12);
  const PictureArea area = Area();
  const struct {
    int pressX, pressY, moveX, moveY;
  } presses[] = {{25, 25, 125, 25}, {255, 105, 255, 205}, {395, 295, 5, 5}};
  for (const auto& press : presses) {
    Xdotool(MoveTo(area, press.pressX, press.pressY) + " mousedown 1 sleep 0.02 " +
            MoveTo(area, press.moveX, press.moveY) + " sleep 0.05 mouseup 1");
    EXPECT_TRUE(WaitForCells({{press.pressX / kTabletCellPitch, press.pressY / kTabletCellPitch}}, 12))
        << "the pressed cell" << lastDifference_;
  }
}

// In the colour choice by mouse the arrow moves with the pointer's motion at
// the driver's slower ratio, from where the driver put it inside the swatch
// block: down the left column and up the right one, it passes all sixteen.
TEST_F(WindowTest, TheColourChoiceArrowFollowsTheMotionThroughAllSwatches) {
  StartInMouseMode("colour_choice", 0);
  PointAt(200, 150);
  PressKeys({"F2"});
  std::set<int> seen;
  auto step = [&](int dx, int dy) {
    Xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
    Page page;
    if (test::PollUntil([&] { return ReadPage(page); }, kSettle)) seen.insert(page.At(445, 95));
  };
  for (int i = 0; i < 12; ++i) step(-20, -40);  // to the top left swatch, held in the block
  for (int i = 0; i < 16; ++i) step(0, 20);     // down the left column
  for (int i = 0; i < 4; ++i) step(20, 0);      // across
  for (int i = 0; i < 16; ++i) step(0, -20);    // up the right column
  EXPECT_EQ(seen.size(), 16u) << "colours shown in the current-colour box: " << seen.size();
}

// The picture keeps its 4:3 shape in a window of any size, letterboxed,
// through resizes; what is drawn afterwards shows too. (Alt+Enter's full
// screen needs a window manager to carry it out, which Xvfb here has not.)
TEST_F(WindowTest, ThePictureFollowsResizes) {
  KeyScript keys;
  keys.Paint({{3, 2, 4}, {10, 20, 14}});
  StartEditor(FreshDirectory("resize"));
  PressKeys(keys.Tokens());
  ASSERT_TRUE(WaitForPage(ScriptedPage(keys.Text(), "resize"))) << lastDifference_;
  const struct {
    const char* step;
    std::string xdotool;
    const char* key;  // then typed, and shown
  } steps[] = {
      {"wider than 4:3", "windowsize " + std::to_string(window_) + " 1000 500", "Right"},
      {"taller than 4:3", "windowsize " + std::to_string(window_) + " 700 900", "Down"},
      {"scale 1", "windowsize " + std::to_string(window_) + " 640 480", "Right"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    Xdotool(step.xdotool);
    PressKeys({step.key});
    keys.Key(step.key);
    EXPECT_TRUE(WaitForPage(ScriptedPage(keys.Text(), "resized"))) << lastDifference_;
  }
}

// A --scale the desktop (1600 x 1200 here) cannot hold comes down to the
// largest that fits, with one line saying so; one that fits is kept.
TEST_F(WindowTest, AScaleLargerThanTheDesktopComesDownToTheLargestThatFits) {
  const struct {
    const char* scale;
    int width, height;
    const char* said;
  } cases[] = {
      {"3", 1280, 960, "pixmason: --scale 3 does not fit the desktop; using --scale 2\n"},
      {"8", 1280, 960, "pixmason: --scale 8 does not fit the desktop; using --scale 2\n"},
      {"1", 640, 480, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    StartEditor(FreshDirectory(std::string("scale_") + c.scale), {"--scale", c.scale}, ScriptedPage("", "start"));
    test::WindowPicture picture;
    ASSERT_TRUE(test::ReadWindowPicture(*display_, window_, directory_ / "window.ppm", picture));
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(test::ReadWholeFile(directory_ / "pixmason.log"), c.said);
    editor_.Stop();
  }
}

// Keys typed far faster than the editor's 15-key buffer is emptied (xdotool
// without a delay, about 10,000 a second here) all arrive, in order.
TEST_F(WindowTest, KeysTypedFasterThanTheBufferEmptiesAllArrive) {
  KeyScript keys;
  for (int i = 0; i < 20; ++i) keys.Key("Right", 30).Key("Left", 29).Key("Down").Key("Up");
  const Page expected = ScriptedPage(keys.Text(), "typed_fast");
  StartEditor(FreshDirectory("typed_fast"));
  std::string command = "key --delay 0";
  for (const std::string& key : XdotoolKeys(keys.Tokens())) command += " " + key;
  Xdotool(command);
  EXPECT_TRUE(WaitForPage(expected)) << "after " << keys.Tokens().size() << " keys: " << lastDifference_;
}

TEST_F(WindowTest, ClosingWithNothingUnsavedQuitsAtOnce) {
  StartEditor(FreshDirectory("close_saved"));
  ASSERT_TRUE(test::CloseWindow(*display_, window_));
  ASSERT_TRUE(editor_.WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kSettle)))
      << "the editor is still running";
  EXPECT_EQ(editor_.ExitStatus(), 0);
}

// The question is the editor's own, on its message line over the shown
// frame: no system dialog, font or window manager. Keys typed while it is
// asked (other than the answer) and a second close request change nothing;
// N and Esc go on where the user was, the mouse mode included; Y quits.
TEST_F(WindowTest, ClosingWithUnsavedChangesAsksFirst) {
  StartEditor(FreshDirectory("close_unsaved"));
  KeyScript keys;
  keys.ChooseColour(1).Key("Space");
  PressKeys(keys.Tokens());
  ASSERT_TRUE(WaitForPage(ScriptedPage(keys.Text(), "close_unsaved"))) << lastDifference_;

  const std::string question = "Your Image has NOT been saved, Continue with Close (Y/N)";
  auto questionShown = [&] {
    Page page;
    return ReadPage(page) && test::ReadCells(page, 23, 1, static_cast<int>(question.size()), 7) == question;
  };
  auto askToClose = [&] {
    ASSERT_TRUE(test::CloseWindow(*display_, window_));
    ASSERT_TRUE(test::PollUntil(questionShown, kSettle)) << "the question did not appear";
    EXPECT_FALSE(editor_.WaitForExit(0ms)) << "the editor quit without asking";
    EXPECT_TRUE(test::DialogsOf(*display_, window_).empty()) << "a window of the system's asks too";
  };

  struct GoOn {
    const char* answer;
    std::vector<std::string> keysAfter;  // then typed to show the editor goes on
    // The regions compared after the answer and after those keys: in the
    // mouse mode the driver's arrow over the tablet is left out.
    Region answered, goneOn;
  };
  const Region rightOfTablet = {400, 0, kPageWidth - 1, kPageHeight - 1};
  const GoOn goOns[] = {{"n", {"Right"}, {}, {}}, {"Escape", {"F4"}, {}, rightOfTablet}, {"N", {}, rightOfTablet, {}}};
  for (const GoOn& goOn : goOns) {
    SCOPED_TRACE(goOn.answer);
    askToClose();
    // Neither these keys nor a second close may do anything: the page after
    // the answer is the page before the question.
    Xdotool("key --delay 15 Right space Down F10 Return x");
    ASSERT_TRUE(test::CloseWindow(*display_, window_));
    Xdotool(std::string("key ") + goOn.answer);
    ASSERT_TRUE(WaitForPage(ScriptedPage(keys.Text(), "close_answered"), goOn.answered))
        << "after the answer: " << lastDifference_;
    if (goOn.keysAfter.empty()) continue;
    PressKeys(goOn.keysAfter);
    for (const std::string& key : goOn.keysAfter) keys.Key(key);
    ASSERT_TRUE(WaitForPage(ScriptedPage(keys.Text(), "close_still_editing"), goOn.goneOn))
        << "still editing: " << lastDifference_;
  }

  // Now in the mouse mode: Y ends the program from there.
  askToClose();
  Xdotool("key y");
  ASSERT_TRUE(editor_.WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kSettle)))
      << "the editor is still running after Y";
  EXPECT_EQ(editor_.ExitStatus(), 0);
}

// A change after a save that leaves imageSaved at 1 (a background colour)
// is still unsaved work to the close question.
TEST_F(WindowTest, ClosingAfterASaveAsksAboutALaterChange) {
  StartEditor(FreshDirectory("close_after_save"));
  KeyScript keys;
  keys.ChooseColour(1).Key("Space").Save({}, "A", "CAT").ChooseBackground(2);
  PressKeys(keys.Tokens());
  ASSERT_TRUE(WaitForPage(ScriptedPage(keys.Text(), "close_after_save"))) << lastDifference_;
  EXPECT_TRUE(fs::exists(directory_ / "CAT.img"));
  const std::string question = "Your Image has NOT been saved, Continue with Close (Y/N)";
  ASSERT_TRUE(test::CloseWindow(*display_, window_));
  ASSERT_TRUE(test::PollUntil(
      [&] {
        Page page;
        return ReadPage(page) && test::ReadCells(page, 23, 1, static_cast<int>(question.size()), 7) == question;
      },
      kSettle))
      << "the editor did not ask";
  Xdotool("key y");
  ASSERT_TRUE(editor_.WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kSettle)));
  EXPECT_EQ(editor_.ExitStatus(), 0);
}

// A recovery copy that cannot be written (its disk is full) is said once on
// the message line, over the picture and without a key pressed, and goes at
// the next key; the next failure does not bring it back.
TEST_F(WindowTest, ACopyThatCannotBeWrittenIsShownOnce) {
  const fs::path directory = FreshDirectory("copy_failure");
  test::TinyDisk disk(directory.string(), "size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs could be mounted here: " << disk.WhyNot();
  const std::string state = disk.Path() + "/state";
  fs::create_directory(state);
  disk.Fill();
  StartEditor(directory, {"--state-dir", state}, ScriptedPage("", "start"));
  KeyScript keys;
  keys.ChooseColour(1).Key("Space");
  PressKeys(keys.Tokens());
  const std::string notice = "Recovery copy NOT kept: Disk full";
  ASSERT_TRUE(test::PollUntil(
      [&] {
        Page page;
        return ReadPage(page) && test::ReadCells(page, 23, 1, static_cast<int>(notice.size()), 7) == notice;
      },
      kSettle))
      << "no notice on the message line";
  keys.Key("Right").Key("Space");
  PressKeys({"Right", "Space"});
  ASSERT_TRUE(WaitForPage(ScriptedPage(keys.Text(), "copy_failure"))) << lastDifference_;
  const std::string log = test::ReadWholeFile(directory / "pixmason.log");
  EXPECT_NE(log.find("pixmason: cannot keep the recovery copy: Disk full"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot keep", log.find("cannot keep") + 1), std::string::npos) << "told more than once: " << log;
}

}  // namespace
}  // namespace pm
