/*
 * Turns the program's arguments into a CommandLine or a one-line refusal, and builds the usage,
 * help and version texts. One option table feeds the argument reader, the synopses and the help
 * list, so an option's name is spelled the same in all of them. ParseCommandLine works in two
 * passes: callbacks first store each option and operand as ReadArguments hands them over, then
 * rules that join several options are checked on the finished set. That split makes the order of
 * the options on the line irrelevant to those rules.
 */
#include "app/command_line.h"

#include <optional>

#include "app/kit_commands.h"
#include "app/option_table.h"

namespace pm {
namespace {

// The usage forms of pixmason's own line.
constexpr unsigned kWindowForm = 1, kHeadlessForm = 2;

// An entry here makes an option known, but ParseCommandLine's onOption needs a branch for it too:
// a name without one falls through and is accepted with no effect. The entries without forms
// (--headless, --script, --frames, --help, --version) are placed in the usage line by UsageLine
// itself.
constexpr OptionSpec kOptions[] = {
    {.name = "--scale",
     .valueName = "N",
     .value = OptionValue::Required,
     .help = "the window N times 640 x 480 (1 to 8, default 2)",
     .forms = kWindowForm},
    {.name = "--headless", .help = "no window and no real time: replay a script"},
    {.name = "--script",
     .valueName = "S",
     .value = OptionValue::Required,
     .help = "the script to replay ('-' for standard input)"},
    {.name = "--shot",
     .valueName = "PNG",
     .value = OptionValue::Required,
     .help = "write the last graphics page shown as a PNG",
     .forms = kHeadlessForm},
    {.name = "--report",
     .valueName = "FILE",
     .value = OptionValue::Required,
     .help = "write how the run ended and the editor's state",
     .forms = kHeadlessForm},
    {.name = "--no-mouse", .help = "the PC has no mouse driver", .forms = kHeadlessForm},
    {.name = "--display",
     .valueName = "colour|mono|none",
     .value = OptionValue::Required,
     .help = "what the display answers when asked for an EGA",
     .forms = kHeadlessForm},
    {.name = "--state-dir",
     .valueName = "DIR",
     .value = OptionValue::Required,
     .help = "keep recovery copies of unsaved drawings in DIR\n"
             "(the window's default: $XDG_STATE_HOME/pixmason;\n"
             "the scripted run keeps none without it)",
     .forms = kWindowForm | kHeadlessForm},
    {.name = "--frames",
     .valueName = "W,H",
     .value = OptionValue::Required,
     .help = "FILE is a .png sheet: open it as frames of W x H pixels, cut\n"
             "as pixmason convert --frames cuts it"},
    {.name = "--help", .help = "this text", .alias = "-h"},
    {.name = "--version", .help = "the version"},
};

constexpr OptionTable kTable{.options = kOptions, .singleDashOptions = true, .helpColumn = 31};

// The result of the lookup is dereferenced unchecked, so the name must be one spelled exactly as
// in kOptions.
const OptionSpec& Option(std::string_view name) { return *FindOption(kTable, name); }

// The length test comes first, so "003" is refused although its value would be in range. "12" gets
// past it and is left to the bounds 1 and 8 passed on.
std::optional<int> ParseScale(std::string_view text) {
  if (text.size() > 2) return std::nullopt;
  return ParseWholeNumber(text, kSmallestScale, kLargestScale);
}

// The match is exact and minds case: "Mono" gives nothing, which onOption turns into a refusal.
// The spelling "color" is taken as well, though the help and the message name only "colour".
std::optional<DisplayKind> ParseDisplay(std::string_view text) {
  if (text == "colour" || text == "color") return DisplayKind::ColourEga;
  if (text == "mono") return DisplayKind::MonoEga;
  if (text == "none") return DisplayKind::None;
  return std::nullopt;
}

// ok keeps its default of false and the command line its defaults, so a caller must look at ok
// before using commandLine.
CommandLineParse Failure(std::string error) {
  CommandLineParse parse;
  parse.error = std::move(error);
  return parse;
}

}  // namespace

const OptionTable& CommandLineOptions() { return kTable; }

CommandLineParse ParseCommandLine(std::span<const std::string_view> arguments) {
  // Looked for before anything is read, so a mistake elsewhere on the line can't hide the help.
  // Help is tried first, so with both --version and --help present the mode is Help.
  for (const RunMode mode : {RunMode::Help, RunMode::Version}) {
    if (ArgumentsHold(arguments, Option(mode == RunMode::Help ? "--help" : "--version"))) {
      CommandLineParse parse;
      parse.ok = true;
      parse.commandLine.mode = mode;
      return parse;
    }
  }

  // Filled in by the callbacks below and moved into the result only after the last check; a
  // refusal drops whatever was gathered so far.
  CommandLine line;
  bool headless = false, scaleGiven = false;
  std::string_view headlessOnly;  // the first option that needs --headless
  // A returned text is the refusal and nullopt means the option was taken. Only the option's own
  // value is judged here, because the options it must go with may still follow.
  const auto onOption = [&](const OptionSpec& option,
                            std::optional<std::string_view> given) -> std::optional<std::string> {
    const std::string_view name = option.name;
    const std::string_view value = given.value_or("");
    if (name == "--headless") {
      headless = true;
    } else if (name == "--scale") {
      const auto scale = ParseScale(value);
      if (!scale) return "--scale takes a whole number from 1 to 8, not " + std::string(value);
      line.scale = *scale;
      // Kept apart from the number, since the default scale is also 2: --headless --scale 2 must
      // be refused, while --headless alone must not.
      scaleGiven = true;
    } else if (name == "--script" || name == "--shot" || name == "--report") {
      (name == "--script" ? line.scriptPath : name == "--shot" ? line.shotPath : line.reportPath) = value;
      // The name is noted, not the value, so the option counts even when its value is empty. With
      // --report R --shot S and no --headless, the refusal names --report. The view points at the
      // table's static text and so outlives this call.
      if (headlessOnly.empty()) headlessOnly = name;
    } else if (name == "--state-dir") {
      line.stateDirectory = value;
    } else if (name == "--frames") {
      // The result is handed on as it is: a message from there becomes the refusal of the whole
      // line.
      return ReadFramesValue(value, line.frames);
    } else if (name == "--no-mouse") {
      line.machine.mouseInstalled = false;
    } else if (name == "--display") {
      const auto display = ParseDisplay(value);
      if (!display) return "--display takes colour, mono or none, not " + std::string(value);
      line.machine.display = *display;
    }
    return std::nullopt;
  };
  // A filled openPath is the sign that FILE has been named, so with a.img b.img the second is
  // refused by name.
  const auto onOperand = [&line](std::string_view operand) -> std::optional<std::string> {
    if (!line.openPath.empty()) return "unexpected argument " + std::string(operand);
    line.openPath = std::string(operand);
    return std::nullopt;
  };
  if (auto problem = ReadArguments(arguments, kTable, onOption, onOperand)) return Failure(std::move(*problem));

  // Checked only now because FILE may stand before or after --frames. The missing file is tested
  // first, so the format test has a path to judge.
  if (line.frames) {
    if (line.openPath.empty()) return Failure("--frames needs a .png sheet to open");
    if (PictureFormatOf(line.openPath) != PictureFormat::Png) {
      return Failure("--frames is for a .png sheet, not " + line.openPath);
    }
  }
  if (headless) {
    // Tests the stored path, so a --script with an empty value counts as no script.
    if (line.scriptPath.empty()) return Failure("--headless needs --script FILE");
    if (scaleGiven) return Failure("--scale is for the window, not --headless");
    line.mode = RunMode::Headless;
  } else if (!headlessOnly.empty()) {
    // Reached only without --headless; when no such option was noted either, mode keeps its
    // default, Window.
    return Failure(std::string(headlessOnly) + " needs --headless");
  }
  CommandLineParse parse;
  parse.ok = true;
  parse.commandLine = std::move(line);
  return parse;
}

// The convert, palette, help and version forms are written out by hand, as is the start of the
// headless form; only the optional parts come from the table. A change to those forms has to be
// made here as well.
std::string UsageLine() {
  // --frames goes with FILE alone, so usage shows it beside FILE.
  const std::string file = " [[" + OptionSynopsis(Option("--frames")) + "] FILE]";
  return "usage: pixmason " + FormSynopsis(kTable, kWindowForm) + file + " | pixmason --headless --script S " +
         FormSynopsis(kTable, kHeadlessForm) + file +
         " | pixmason convert INPUT OUTPUT [options] | pixmason palette FILE | pixmason --help | pixmason "
         "--version";
}

// The std::string in front makes + join text; two bare literals could not be added.
std::string VersionText() { return std::string("pixmason ") + PM_VERSION + "\n"; }

// Only the list under "Options:" is generated. The limits in the prose, such as scale 2 and 8, 40
// x 30 and 54 frames, are plain text and must be changed by hand along with the code; the scale's
// range is also spelled out in kOptions and in onOption's message.
std::string HelpText() {
  return "PIXEL MASONRY, an editor for 16-colour EGA sprites.\n"
         "\n"
         "  pixmason [--scale N] [FILE]\n"
         "      Opens the editor in a window N times 640 x 480 (default 2, at most 8).\n"
         "      Alt+Enter switches between the window and full screen.\n"
         "\n"
         "  pixmason FILE\n"
         "      Starts with FILE (.img or .png, at most 40 x 30) in the image window's\n"
         "      top-left corner and the tablet rebuilt from it, as if just loaded. A\n"
         "      sheet .img opens with all its frames.\n"
         "\n"
         "  pixmason --frames W,H FILE.png\n"
         "      Starts with the frames of a PNG sheet, cut into frames of W x H pixels\n"
         "      as pixmason convert --frames cuts it (at most 40 x 30, and 54 frames).\n"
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
         "Options:\n" +
         OptionHelpList(kTable) +
         "\n"
         "Keys of the editor: arrows move the crosshair, Space sets the cell, F1 help\n"
         "(F1 again: the editing keys), F2 colour, F3 background, F4 mouse mode,\n"
         "F5 utilities, F6 play the frames (+ - speed, Space pause and step, Enter\n"
         "play, B backdrop, P put mode, Esc back), F9 export (PNG, BASIC, masked\n"
         ".img: as convert writes them), F10 save / load / exit.\n"
         "Editing: Ctrl+Z undo, Ctrl+Y redo\n"
         "(1,000 steps), G fill the area of the crosshair's colour, H flip left to\n"
         "right, V flip top to bottom, Ctrl+arrows shift the drawing one cell.\n"
         "Tools (either case): M sets the mark at the crosshair (M on it or Esc takes\n"
         "it away); from the mark to the crosshair L draws a line, R a box, B a filled\n"
         "box, E the ellipse in the box; C copies the box, X cuts it, P pastes at the\n"
         "crosshair, T pastes letting the background show through; K takes the\n"
         "crosshair's colour; S mirrors drawing about the mark's column or the centre.\n"
         "Frames (1 to 54): PgDn / PgUp the next / previous frame, Home / End the first\n"
         "/ last, Ins a copy of this frame after it, Del this frame away, < and > move\n"
         "this frame one place earlier / later, O the onion skin (the previous frame's\n"
         "cells as dots on the empty cells of this one).\n"
         "\n"
         "Exit status: 0 quit or script ended, 1 fatal error, 2 bad command line or\n"
         "script, 3 display refused, 4 no display, or a file that cannot be read, used\n"
         "or written.\n";
}

}  // namespace pm
