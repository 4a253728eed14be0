// The editor in a web page is the same program as the scripted run, pixel for
// pixel: each script is typed into the page in headless Chromium through the
// browser's own input events, and the canvas must show exactly what the
// scripted run of the same script shows (its page with the driver's arrow
// over it, in the EGA's colours). The page's files and its recovery copy
// outlive a reload.
#include "support/browser_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/kit_commands.h"
#include "app/scripted_session.h"
#include "platform/ega_palette.h"
#include "platform/mouse_pointer.h"
#include "support/png_files.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

// What the scripted run of `script` shows at its end, as the canvas holds it.
std::vector<std::uint8_t> ScriptedFrame(const std::string& script, const std::string& directory,
                                        const std::string& stateDirectory = "") {
  const ScriptParse parse = ParseScript(script);
  EXPECT_TRUE(parse.ok) << parse.error;
  ScriptedSession session(parse.script,
                          {.machine = {.directory = directory}, .program = {.stateDirectory = stateDirectory}});
  session.Run();
  Page frame = session.machine().screen().ShownPage();
  OverlayMousePointer(session.machine().mouse(), frame);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(frame.pixels.size() * 4);
  for (const std::uint8_t colour : frame.pixels) {
    const Rgb rgb = kEgaPalette[colour & 0x0F];
    rgba.insert(rgba.end(), {rgb.red, rgb.green, rgb.blue, 0xFF});
  }
  return rgba;
}

// Empty when the two frames are the same; else how many pixels differ and
// where the first one is.
std::string FrameDifference(const std::vector<std::uint8_t>& canvas, const std::vector<std::uint8_t>& expected) {
  if (canvas.size() != expected.size()) {
    return "the canvas has " + std::to_string(canvas.size()) + " bytes, not " + std::to_string(expected.size());
  }
  std::size_t differing = 0, first = 0;
  for (std::size_t at = 0; at < canvas.size(); at += 4) {
    if (!std::equal(&canvas[at], &canvas[at] + 4, &expected[at])) {
      if (differing++ == 0) first = at / 4;
    }
  }
  if (differing == 0) return "";
  std::ostringstream out;
  out << differing << " pixels differ, the first at (" << first % kPageWidth << ", " << first / kPageWidth << ")";
  return out.str();
}

std::string PageUrl(const StaticServer& server) { return "http://127.0.0.1:" + std::to_string(server.Port()) + "/"; }

std::string StartupScript() {
  std::ifstream file(std::string(PM_SOURCE_DIR) + "/docs/startup.script");
  return std::string(std::istreambuf_iterator<char>(file), {});
}

struct PageCase {
  const char* name;
  std::string script;
  // The part of the script that enters the mouse mode, where the arrow
  // starts its moves by motion.
  std::string toMouseMode;
};

// Where the driver's arrow is after `script`: where a locked pointer starts.
std::pair<int, int> ArrowAfter(const std::string& script, const std::string& directory) {
  ScriptedSession session(ParseScript(script).script, {.machine = {.directory = directory}});
  session.Run();
  return {session.machine().mouse().X(), session.machine().mouse().Y()};
}

class BrowserPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(BrowserPageTest, CanvasShowsWhatTheScriptedRunShows) {
  const PageCase& c = GetParam();
  ScratchDirectory scratch(std::string("browser_") + c.name);
  const std::vector<std::uint8_t> expected = ScriptedFrame(c.script, scratch.Path());
  StaticServer server(*WebSiteFolder());
  BrowserPage page(scratch.File("chromium"), PageUrl(server));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(page.WaitIdle()) << "the page never waited for input";
  if (!c.toMouseMode.empty()) {
    const auto [x, y] = ArrowAfter(c.toMouseMode, scratch.Path() + "/..");
    page.SetArrowAtLock(x, y);
  }
  page.Type(c.script);
  EXPECT_EQ(FrameDifference(page.CanvasPixels(), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, BrowserPageTest,
    ::testing::Values(
        PageCase{"Drawing", StartupScript() + " F3 Down Down Esc", ""}, PageCase{"HelpPage", "Right Space F1", ""},
        PageCase{"MouseHelpPage", "F4 F1", ""},
        PageCase{"SaveAndLoad",
                 "Space Right Space F10 F2 Esc \"A\" \"PIC\" Enter Esc Down Space Down Space "
                 "F10 F3 \"y\" Enter Right Enter",
                 ""},
        PageCase{"Frames", "Space Right Space Ins Down Space PgUp Ins Left Space PgDn PgDn", ""},
        PageCase{"OnionSkin", "F2 Down Down Esc Space Ins PgUp Right Space Down Space PgDn \"O\" Down Space PgUp PgDn",
                 ""},
        PageCase{"UndoAndRedoWithCtrlKeys", "Space Right Space Right Space chr:26 chr:26 chr:25", ""},
        PageCase{"TypedCharacterCode", "F5 F12 \"65\" Enter", ""},
        PageCase{"MouseMode",
                 "F2 Down Esc F4 wait:100 move:25,15 wait:100 lclick wait:100 move:105,65 wait:100 ldown wait:100 "
                 "move:125,65 wait:100 move:145,85 wait:100 lup wait:100 move:210,200 wait:100",
                 "F2 Down Esc F4"}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return param.param.name; });

// The browser ends a pointer lock on Esc and keeps the key: the program is
// given its Esc all the same, here the one that closes the mouse mode's help.
TEST(BrowserPagePointerLock, ALockEndedByTheBrowserIsAnEsc) {
  ScratchDirectory scratch("browser_lock");
  const std::vector<std::uint8_t> expected = ScriptedFrame("F4 F1 Esc", scratch.Path());
  StaticServer server(*WebSiteFolder());
  BrowserPage page(scratch.File("chromium"), PageUrl(server));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(page.WaitIdle());
  const std::vector<std::uint8_t> help = ScriptedFrame("F4 F1", scratch.Path());
  page.Type("F4 F1");
  ASSERT_TRUE(page.WaitFor("pixmason.pointerLocked()")) << "the mouse mode did not lock the pointer";
  ASSERT_TRUE(page.WaitIdle());
  ASSERT_EQ(FrameDifference(page.CanvasPixels(), help), "") << "the mouse mode's help is not up";
  page.Evaluate("document.exitPointerLock()");
  ASSERT_TRUE(page.WaitFor("!pixmason.pointerLocked()"));
  ASSERT_TRUE(page.WaitIdle());
  EXPECT_EQ(FrameDifference(page.CanvasPixels(), expected), "");
}

// What `pixmason convert FROM TO` makes, in this process.
int Convert(const std::string& from, const std::string& to) {
  const std::string_view words[] = {from, to};
  return RunConvertCommand(words);
}

// A PNG put into the page's directory comes in as the memory image the
// converter makes of it, through the browser's own decoding and the same
// EGA colour check as `convert` (a picture with another colour stays out);
// a memory image goes out as the converter's indexed PNG, through the
// browser's own compression.
TEST(BrowserPageFiles, APngComesInAsAMemoryImageAndGoesOutAsAnIndexedPng) {
  ScratchDirectory scratch("browser_png");
  // True colour, so the browser's decoder, not an index, names each colour.
  PngSpec hero;
  hero.width = 5;
  hero.height = 3;
  hero.colourType = PNG_COLOR_TYPE_RGB;
  const int colours[] = {0, 1, 2, 4, 12, 14, 15, 9, 10, 7, 8, 3, 5, 6, 11};
  for (const int colour : colours) {
    const png_color rgb = PngColour(kStandardEgaColours[colour]);
    hero.samples.insert(hero.samples.end(), {rgb.red, rgb.green, rgb.blue});
  }
  PngSpec odd = hero;
  odd.samples[0] = 0x12;  // (0, 0) is no EGA colour
  WritePng(scratch.File("HERO.png"), hero);
  WritePng(scratch.File("ODD.png"), odd);
  ASSERT_EQ(Convert(scratch.File("HERO.png"), scratch.File("HERO.img")), 0);
  ASSERT_EQ(Convert(scratch.File("HERO.img"), scratch.File("expected.png")), 0);

  StaticServer server(*WebSiteFolder());
  BrowserPage page(scratch.File("chromium"), PageUrl(server));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(page.WaitIdle());
  page.Upload({scratch.File("HERO.png"), scratch.File("ODD.png")});
  ASSERT_TRUE(page.WaitFor("document.getElementById('console').textContent.includes('ODD.png')"));
  EXPECT_EQ(page.Evaluate("pixmason.files().join(' ')"), "HERO.img");
  EXPECT_EQ(Base64Decode(page.Evaluate("pixmason.file('HERO.img')")), ReadWholeFile(scratch.File("HERO.img")));

  const std::string downloads = scratch.File("downloads");
  std::filesystem::create_directories(downloads);
  page.AllowDownloads(downloads);
  page.Evaluate("[...document.querySelectorAll('#file-list button')].find(b => b.textContent === 'as PNG').click()");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(downloads + "/HERO.png") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(downloads + "/HERO.png")) << "no PNG was downloaded";
  const IndexedPng got = ReadIndexedPng(downloads + "/HERO.png");
  const IndexedPng expected = ReadIndexedPng(scratch.File("expected.png"));
  EXPECT_EQ(got.width, expected.width);
  EXPECT_EQ(got.height, expected.height);
  EXPECT_EQ(got.indices, expected.indices);
  ASSERT_EQ(got.palette.size(), expected.palette.size());
  for (std::size_t i = 0; i < got.palette.size(); ++i) {
    EXPECT_TRUE(got.palette[i].red == expected.palette[i].red && got.palette[i].green == expected.palette[i].green &&
                got.palette[i].blue == expected.palette[i].blue)
        << "palette entry " << i;
  }
  EXPECT_EQ(got.trnsAlpha, expected.trnsAlpha);
}

// A save lives in the browser's storage, and so does the recovery copy of
// the unsaved change after it: a reload (which asks first, the drawing being
// unsaved) finds the file in the directory, whole, and offers the drawing
// back. So it does when the program arrives after the stored files have been
// read (a slow network, a large program): the files are put in the
// directory only once the program's memory is there.
class BrowserPageStorage : public ::testing::TestWithParam<int> {};

TEST_P(BrowserPageStorage, ReloadFindsTheSavedFileAndOffersTheUnsavedDrawing) {
  ScratchDirectory scratch("browser_reload");
  const std::string drawn = "Space F10 F2 Esc \"A\" \"KEPT\" Enter Esc Right Space Down Space";
  const std::string offered = scratch.Path() + "/offered";
  const std::string restored = scratch.Path() + "/restored";
  std::filesystem::create_directories(offered);
  std::filesystem::create_directories(restored);
  ScriptedFrame(drawn, offered, offered + "/state");
  ScriptedFrame(drawn, restored, restored + "/state");
  const std::vector<std::uint8_t> offer = ScriptedFrame("", offered, offered + "/state");
  const std::vector<std::uint8_t> restore = ScriptedFrame("\"y\"", restored, restored + "/state");

  std::map<std::string, int> lateFiles;
  if (GetParam() > 0) lateFiles["pixmason-web.wasm"] = GetParam();
  StaticServer server(*WebSiteFolder(), lateFiles);
  BrowserPage page(scratch.File("chromium"), PageUrl(server));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(page.WaitIdle());
  page.Type(drawn);
  // The copy is written within a quarter of a second of the change (later
  // on a busy machine), then stored in IndexedDB.
  ASSERT_TRUE(page.WaitFor("pixmason.unsaved()"));
  ASSERT_TRUE(page.WaitFor("pixmason.copyKept()"));
  ASSERT_TRUE(page.WaitFor("pixmason.storageSettled()"));
  EXPECT_TRUE(page.Reload()) << "leaving the page with unsaved work asked nothing";
  ASSERT_TRUE(page.WaitIdle());
  EXPECT_EQ(page.Evaluate("document.getElementById('console').textContent"), "");
  EXPECT_EQ(page.Evaluate("pixmason.files().join(' ')"), "KEPT.img");
  const std::string kept = Base64Decode(page.Evaluate("pixmason.file('KEPT.img')"));
  const std::string saved = ReadWholeFile(offered + "/KEPT.img");
  EXPECT_TRUE(kept == saved) << "KEPT.img came back with " << kept.size() << " bytes, not its " << saved.size();
  EXPECT_EQ(FrameDifference(page.CanvasPixels(), offer), "") << "the page did not offer the kept drawing";
  page.Type("\"y\"");
  EXPECT_EQ(FrameDifference(page.CanvasPixels(), restore), "") << "the kept drawing did not come back";
}

INSTANTIATE_TEST_SUITE_P(ProgramArrives, BrowserPageStorage, ::testing::Values(0, 1500),
                         [](const ::testing::TestParamInfo<int>& late) {
                           return late.param == 0 ? std::string("AtOnce") : std::string("AfterTheStoredFiles");
                         });

// When what the browser stored cannot be read, the page says so and stores
// nothing from then on, neither at its own sync nor at the program's fsync:
// its directory, without the files it could not read, would otherwise take
// the place of the stored one, and they would be gone.
TEST(BrowserPageStorageUnread, NothingStoredIsLostWhenItCouldNotBeRead) {
  ScratchDirectory scratch("browser_unread");
  StaticServer server(*WebSiteFolder());
  BrowserPage page(scratch.File("chromium"), PageUrl(server));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(page.WaitIdle());
  page.Type("Space F10 F2 Esc \"A\" \"KEPT\" Enter Esc");
  ASSERT_TRUE(page.WaitFor("pixmason.files().join(' ') === 'KEPT.img' && pixmason.storageSettled()"));
  const std::string kept = page.Evaluate("pixmason.file('KEPT.img')");

  // Reading a stored file fails once, at the next load: IndexedDB ends the
  // reading with an error, as it does for a broken disk or a full quota.
  page.RunBeforeEachLoad(
      "if (sessionStorage.getItem('unreadable') === 'once') {"
      "  sessionStorage.setItem('unreadable', 'done');"
      "  const get = IDBObjectStore.prototype.get;"
      "  IDBObjectStore.prototype.get = function (key) {"
      "    const request = get.call(this, key);"
      "    this.transaction.abort();"
      "    return request;"
      "  };"
      "}");
  page.Evaluate("sessionStorage.setItem('unreadable', 'once')");
  page.Reload();
  ASSERT_TRUE(page.WaitIdle());
  EXPECT_NE(page.Evaluate("document.getElementById('console').textContent").find("could not be read"),
            std::string::npos);
  page.Type("Right Space F10 F2 Esc \"A\" \"OTHER\" Enter Esc");
  ASSERT_TRUE(page.WaitFor("pixmason.files().includes('OTHER.img') && pixmason.storageSettled()"));

  page.Reload();
  ASSERT_TRUE(page.WaitIdle());
  EXPECT_EQ(page.Evaluate("pixmason.files().join(' ')"), "KEPT.img");
  EXPECT_TRUE(page.Evaluate("pixmason.file('KEPT.img')") == kept) << "KEPT.img did not come back whole";
}

}  // namespace
}  // namespace pm::test
