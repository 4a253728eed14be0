#include "app/command_line.h"

#include <optional>

namespace pm {
namespace {

constexpr std::string_view kUsageLine =
    "usage: pixmason [--scale N] [--state-dir DIR] [FILE] | pixmason --headless --script S [--shot PNG] [--report "
    "FILE] [--no-mouse] "
    "[--display colour|mono|none] [--state-dir DIR] [FILE] | pixmason convert INPUT OUTPUT [options] | pixmason "
    "palette FILE | "
    "pixmason --help | pixmason --version";

std::optional<int> ParseScale(std::string_view text) {
  if (text.size() > 2) return std::nullopt;
  return ParseWholeNumber(text, kSmallestScale, kLargestScale);
}

std::optional<DisplayKind> ParseDisplay(std::string_view text) {
  if (text == "colour" || text == "color") return DisplayKind::ColourEga;
  if (text == "mono") return DisplayKind::MonoEga;
  if (text == "none") return DisplayKind::None;
  return std::nullopt;
}

CommandLineParse Failure(std::string error) {
  CommandLineParse parse;
  parse.error = std::move(error);
  return parse;
}

}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

CommandLineParse ParseCommandLine(std::span<const std::string_view> arguments) {
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      CommandLineParse parse;
      parse.ok = true;
      parse.commandLine.mode = RunMode::Help;
      return parse;
    }
    if (argument == "--version") {
      CommandLineParse parse;
      parse.ok = true;
      parse.commandLine.mode = RunMode::Version;
      return parse;
    }
  }

  CommandLine line;
  bool headless = false, scaleGiven = false;
  std::string_view headlessOnly;  // the first option that needs --headless
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    std::optional<std::string_view> inlineValue;
    if (const std::size_t equals = option.find('='); option.starts_with("--") && equals != std::string_view::npos) {
      inlineValue = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    const bool takesValue = option == "--scale" || option == "--script" || option == "--shot" || option == "--report" ||
                            option == "--display" || option == "--state-dir";
    std::string_view value;
    if (takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return Failure(std::string(option) + " needs a value");
      }
      if (value.empty()) return Failure(std::string(option) + " needs a value");
    } else if (inlineValue) {
      return Failure(std::string(option) + " takes no value");
    }

    if (option == "--headless") {
      headless = true;
    } else if (option == "--scale") {
      const auto scale = ParseScale(value);
      if (!scale) return Failure("--scale takes a whole number from 1 to 8, not " + std::string(value));
      line.scale = *scale;
      scaleGiven = true;
    } else if (option == "--script") {
      line.scriptPath = value;
      if (headlessOnly.empty()) headlessOnly = option;
    } else if (option == "--shot") {
      line.shotPath = value;
      if (headlessOnly.empty()) headlessOnly = option;
    } else if (option == "--report") {
      line.reportPath = value;
      if (headlessOnly.empty()) headlessOnly = option;
    } else if (option == "--state-dir") {
      line.stateDirectory = value;
    } else if (option == "--no-mouse") {
      line.machine.mouseInstalled = false;
    } else if (option == "--display") {
      const auto display = ParseDisplay(value);
      if (!display) return Failure("--display takes colour, mono or none, not " + std::string(value));
      line.machine.display = *display;
    } else if (option.starts_with("-")) {
      return Failure("unknown option " + std::string(arguments[i]));
    } else if (line.openPath.empty()) {
      line.openPath = std::string(option);
    } else {
      return Failure("unexpected argument " + std::string(option));
    }
  }

  if (headless) {
    if (line.scriptPath.empty()) return Failure("--headless needs --script FILE");
    if (scaleGiven) return Failure("--scale is for the window, not --headless");
    line.mode = RunMode::Headless;
  } else if (!headlessOnly.empty()) {
    return Failure(std::string(headlessOnly) + " needs --headless");
  }
  CommandLineParse parse;
  parse.ok = true;
  parse.commandLine = std::move(line);
  return parse;
}

std::string_view UsageLine() { return kUsageLine; }

std::string VersionText() { return std::string("pixmason ") + PM_VERSION + "\n"; }

std::string HelpText() {
  return "PIXEL MASONRY, an editor for 16-colour EGA sprites.\n"
         "\n"
         "  pixmason [--scale N] [FILE]\n"
         "      Opens the editor in a window N times 640 x 480 (default 2, at most 8).\n"
         "      Alt+Enter switches between the window and full screen.\n"
         "\n"
         "  pixmason FILE\n"
         "      Starts with FILE (.img or .png, at most 40 x 30) in the image window's\n"
         "      top-left corner and the tablet rebuilt from it, as if just loaded.\n"
         "\n"
         "  pixmason --headless --script S [--shot PNG] [--report FILE] [FILE]\n"
         "      Runs the whole program with no window and no real time, replaying the\n"
         "      key and mouse events of the script S ('-' for standard input). --shot\n"
         "      writes the last graphics page shown as a PNG, --report writes how the\n"
         "      run ended and the editor's state as 'name: value' lines. As in\n"
         "      pixmason --headless --script S FILE, FILE is opened at start.\n"
         "\n"
         "  pixmason convert INPUT OUTPUT [options]\n"
         "      Converts between .img, .png and .bas (QuickBASIC or GW-BASIC), with\n"
         "      transparent sprites and sprite sheets; pixmason convert --help lists\n"
         "      the options.\n"
         "\n"
         "  pixmason palette FILE\n"
         "      Writes the 16 EGA colours in order as a GIMP (.gpl) or JASC (.pal) palette.\n"
         "\n"
         "  --no-mouse                   the PC has no mouse driver\n"
         "  --display colour|mono|none   what the display answers when asked for an EGA\n"
         "  --state-dir DIR              keep recovery copies of unsaved drawings in DIR\n"
         "                               (the window's default: $XDG_STATE_HOME/pixmason;\n"
         "                               the scripted run keeps none without it)\n"
         "  --help, --version\n"
         "\n"
         "Keys of the editor: arrows move the crosshair, Space sets the cell, F1 help\n"
         "(F1 again: the editing keys), F2 colour, F3 background, F4 mouse mode,\n"
         "F5 utilities, F10 save / load / exit. Editing: Ctrl+Z undo, Ctrl+Y redo\n"
         "(1,000 steps), G fill the area of the crosshair's colour, H flip left to\n"
         "right, V flip top to bottom, Ctrl+arrows shift the drawing one cell.\n"
         "\n"
         "Exit status: 0 quit or script ended, 1 fatal error, 2 bad command line or\n"
         "script, 3 display refused, 4 no display, or a file that cannot be read, used\n"
         "or written.\n";
}

}  // namespace pm
