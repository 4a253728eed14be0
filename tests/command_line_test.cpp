// pixmason's command line: the forms it takes, the ones it refuses with a
// usage line, --help and --version, and the window's start without a display.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kit_commands.h"
#include "support/pixmason_process.h"
#include "support/whole_file.h"

namespace pm {
namespace {

// Checks the command line at two levels. Most tests hand argument lists to ParseCommandLine
// through Parse and compare either the fields of the result or the exact error text. The
// executable tests start the program with RunProcess and compare its exit status and what it
// writes to each output stream. One test takes the option tables themselves and looks for their
// names in the documentation, so a new option fails there until it is described.
CommandLineParse Parse(const std::vector<std::string_view>& arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, AcceptsTheWindowAndTheScriptedRun) {
  // An empty path means the option was not given, and a row without --scale expects 2. The last
  // two rows show help and version winning over errors on either side of them: --bogus and a scale
  // of 0 are refused in the test below, yet here the parse succeeds.
  const struct {
    std::vector<std::string_view> arguments;
    RunMode mode;
    int scale;
    const char* script;
    const char* shot;
    const char* report;
    bool mouse;
    DisplayKind display;
  } cases[] = {
      {{}, RunMode::Window, 2, "", "", "", true, DisplayKind::ColourEga},
      {{"--scale", "3"}, RunMode::Window, 3, "", "", "", true, DisplayKind::ColourEga},
      {{"--scale=8", "--no-mouse"}, RunMode::Window, 8, "", "", "", false, DisplayKind::ColourEga},
      {{"--scale", "1", "--display", "mono"}, RunMode::Window, 1, "", "", "", true, DisplayKind::MonoEga},
      {{"--headless", "--script", "s.txt"}, RunMode::Headless, 2, "s.txt", "", "", true, DisplayKind::ColourEga},
      {{"--headless", "--script", "s", "--shot", "p.png", "--report", "r", "--no-mouse", "--display", "none"},
       RunMode::Headless,
       2,
       "s",
       "p.png",
       "r",
       false,
       DisplayKind::None},
      {{"--script=-", "--display=colour", "--headless"},
       RunMode::Headless,
       2,
       "-",
       "",
       "",
       true,
       DisplayKind::ColourEga},
      {{"--bogus", "--help"}, RunMode::Help, 2, "", "", "", true, DisplayKind::ColourEga},
      {{"--version", "--scale", "0"}, RunMode::Version, 2, "", "", "", true, DisplayKind::ColourEga},
  };
  // A file to start with, for the window and the scripted run alike.
  // A PNG sheet with the size of its frames (0 x 0: no --frames).
  const struct {
    std::vector<std::string_view> arguments;
    RunMode mode;
    // Zero can stand for "no --frames" because a zero size is refused on the command line, as the
    // "0,16" row below shows.
    int frameWidth = 0, frameHeight = 0;
  } opening[] = {{{"HERO.img"}, RunMode::Window},
                 {{"--scale", "3", "sprite.PNG"}, RunMode::Window},
                 {{"--headless", "--script", "s", "HERO.img", "--no-mouse"}, RunMode::Headless},
                 {{"--frames", "16,8", "sprite.PNG"}, RunMode::Window, 16, 8},
                 {{"--headless", "sprite.PNG", "--script", "s", "--frames=40,30"}, RunMode::Headless, 40, 30}};
  for (const auto& c : opening) {
    const CommandLineParse parse = Parse(c.arguments);
    ASSERT_TRUE(parse.ok) << parse.error;
    EXPECT_EQ(parse.commandLine.mode, c.mode);
    EXPECT_TRUE(parse.commandLine.openPath == "HERO.img" || parse.commandLine.openPath == "sprite.PNG");
    const std::optional<FrameSize> frames = parse.commandLine.frames;
    // The sprite.PNG row with "16,8" must hold a size, the HERO.img row must hold none. Upper case
    // .PNG counts as a PNG sheet here.
    EXPECT_EQ(frames.has_value(), c.frameWidth != 0);
    // A failed EXPECT does not end the test, so this guard keeps an empty optional from being
    // dereferenced.
    if (frames) {
      EXPECT_EQ(frames->width, c.frameWidth);
      EXPECT_EQ(frames->height, c.frameHeight);
    }
  }
  for (const auto& c : cases) {
    // The rows have no names, so the joined arguments tell which one failed.
    std::string shown;
    for (std::string_view argument : c.arguments) shown += std::string(argument) + " ";
    SCOPED_TRACE(shown);
    const CommandLineParse parse = Parse(c.arguments);
    // A refused row ends the whole test here, with the parser's reason in the message.
    ASSERT_TRUE(parse.ok) << parse.error;
    const CommandLine& line = parse.commandLine;
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.scale, c.scale);
    // The path is kept as typed: --script=- gives "-", with no file name put in its place.
    EXPECT_EQ(line.scriptPath, c.script);
    EXPECT_EQ(line.shotPath, c.shot);
    EXPECT_EQ(line.reportPath, c.report);
    EXPECT_EQ(line.machine.mouseInstalled, c.mouse);
    EXPECT_EQ(line.machine.display, c.display);
  }
}

TEST(CommandLine, RefusesWhatItCannotRun) {
  // Each text is the whole message without the "pixmason: " that the executable puts before it.
  // Where two options lack --headless, as in the --report and --script row, only one is named.
  const struct {
    std::vector<std::string_view> arguments;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=3"}, "unknown option --bogus=3"},
      {{"picture.img", "second.png"}, "unexpected argument second.png"},
      {{"--scale"}, "--scale needs a value"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not 0"},
      {{"--scale=9"}, "--scale takes a whole number from 1 to 8, not 9"},
      {{"--scale", "2x"}, "--scale takes a whole number from 1 to 8, not 2x"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--headless", "--shot", "p.png"}, "--headless needs --script FILE"},
      {{"--script", "s.txt"}, "--script needs --headless"},
      {{"--report", "r", "--script", "s"}, "--report needs --headless"},
      {{"--headless", "--script", "s", "--scale", "2"}, "--scale is for the window, not --headless"},
      {{"--display", "cga"}, "--display takes colour, mono or none, not cga"},
      {{"--no-mouse=yes"}, "--no-mouse takes no value"},
      {{"--headless", "--script="}, "--script needs a value"},
      // --frames cuts a PNG: a .img sheet keeps its own frames.
      {{"--frames", "16,16"}, "--frames needs a .png sheet to open"},
      {{"--frames", "16,16", "WALK.img"}, "--frames is for a .png sheet, not WALK.img"},
      {{"--headless", "--script", "s", "--frames", "8,8", "HERO.bas"}, "--frames is for a .png sheet, not HERO.bas"},
      {{"--frames=16x16", "walk.png"}, "--frames takes a width and a height in pixels, W,H (such as 16,16), not 16x16"},
      {{"--frames", "0,16", "walk.png"},
       "--frames takes a width and a height in pixels, W,H (such as 16,16), not 0,16"},
      {{"--frames", "16,", "walk.png"}, "--frames takes a width and a height in pixels, W,H (such as 16,16), not 16,"},
      {{"walk.png", "--frames"}, "--frames needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const CommandLineParse parse = Parse(c.arguments);
    EXPECT_FALSE(parse.ok);
    EXPECT_EQ(parse.error, c.error);
  }
}

TEST(CommandLineExecutable, HelpAndVersionPrintAndSucceed) {
  const test::ProcessRun version = test::RunProcess({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // The whole output is compared, so a change of version number has to be made here too.
  EXPECT_EQ(version.standardOutput, "pixmason 1.2\n");
  EXPECT_EQ(version.standardError, "");

  const test::ProcessRun help = test::RunProcess({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.standardError, "");
  // Only these parts are pinned, so the rest of the help text can be reworded freely.
  for (const char* part : {"pixmason [--scale N] [FILE]", "pixmason --headless --script S [--shot PNG] [--report FILE]",
                           "--no-mouse", "--display colour|mono|none", "Exit status", "Ctrl+Z undo", "Ctrl+Y redo",
                           "G fill", "H flip", "V flip", "Ctrl+arrows shift"}) {
    EXPECT_NE(help.standardOutput.find(part), std::string::npos) << part;
  }
}

TEST(CommandLineExecutable, AnErrorPrintsOneReasonAndTheUsageLine) {
  // The rest is a complete scripted run, which leaves the display kind as the one thing to refuse.
  const test::ProcessRun run = test::RunProcess({"--headless", "--script", "s.txt", "--display", "vga"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError,
            "pixmason: --display takes colour, mono or none, not vga\n" + std::string(UsageLine()) + "\n");
  // The comparison above takes UsageLine() on trust, since both sides would change together; this
  // one ties its beginning to fixed text.
  EXPECT_TRUE(UsageLine().starts_with(
      "usage: pixmason [--scale N] [--state-dir DIR] [[--frames W,H] FILE] | pixmason --headless --script S"));
}

// Every option of both tables is named where a user looks for it: the
// manual page (its "\-" read as the '-' it prints) and the README, each
// name as a whole word.
TEST(CommandLine, TheManualPageAndTheReadmeNameEveryOption) {
  std::string manual = test::ReadWholeFile(std::string(PM_SOURCE_DIR) + "/packaging/pixmason.1.in");
  // Searching on from the same place finds neighbouring escapes: "\-\-scale" becomes "-\-scale",
  // then "--scale".
  for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at)) {
    manual.erase(at, 1);
  }
  const std::string readme = test::ReadWholeFile(std::string(PM_SOURCE_DIR) + "/README.md");
  // An empty text would report every option as undocumented, so the test stops here instead.
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(readme.empty());
  // A hit inside a longer name does not count, and the search goes on after it: "--script" is not
  // found in "--scripts", but it is in "--script=FILE".
  const auto names = [](const std::string& text, std::string_view option) {
    for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
      const std::size_t end = at + option.size();
      // A hyphen continues a name, so "--no" would not match "--no-mouse". The cast matters for
      // bytes above 127, which may be negative as char and are then outside what isalnum accepts.
      const bool wordEnds =
          end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '-');
      if (wordEnds) return true;
    }
    return false;
  };
  // Both tables are covered, the main command's and the convert command's.
  for (const OptionTable* table : {&CommandLineOptions(), &ConvertOptions()}) {
    for (const OptionSpec& option : table->options) {
      EXPECT_TRUE(names(manual, option.name)) << option.name << " is not in packaging/pixmason.1.in";
      EXPECT_TRUE(names(readme, option.name)) << option.name << " is not in README.md";
    }
  }
}

// A build without the window says so instead, in the same way.
TEST(CommandLineExecutable, TheWindowWithoutADisplaySaysSoInOneLine) {
#if PM_HAVE_WINDOW
  // Only the start of the message depends on the build; the status and the checks below are the
  // same for both.
  constexpr std::string_view kReason = "pixmason: no display to open a window on";
#else
  constexpr std::string_view kReason = "pixmason: this build has no window";
#endif
  // Only the X11 driver, and no display for it: SDL has nowhere to open.
  const test::ProcessRun run = test::RunProcess(
      {}, "", ".", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"}});
  // Status 4 sets a window that cannot open apart from a refused command line, which gives 2.
  EXPECT_EQ(run.exitStatus, 4);
  EXPECT_EQ(run.standardOutput, "");
  // Without this stop, empty output would pass the next check: find gives npos, and size() - 1
  // wraps round to the same value.
  ASSERT_FALSE(run.standardError.empty());
  // The first newline must be the last character, so there is one line and it is ended.
  EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1) << "one line: " << run.standardError;
  EXPECT_TRUE(run.standardError.starts_with(kReason)) << run.standardError;
  // The message must also name the mode that works without a window.
  EXPECT_NE(run.standardError.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace pm
