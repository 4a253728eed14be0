/*
 * Turns the arguments of the convert and palette commands into files on disk and an exit status.
 * For convert, one option table drives the parsing, the usage line and the help list; the parser
 * fills a ConvertRequest option by option, which is then checked as a whole before the conversion
 * starts. Refused arguments and requests return kBadInput with the usage line, while failures in
 * converting or writing return kHostFailed without it. For palette, the text is made first and
 * written only if that succeeded.
 */
#include "app/kit_commands.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/ending_signals.h"
#include "app/exit_status.h"
#include "app/option_table.h"
#include "files/convert/palette_file.h"
#include "files/convert/png_picture.h"
#include "platform/screen.h"
#include "platform/standard_streams.h"

namespace pm {

namespace {

// The one usage form of pixmason convert.
constexpr unsigned kConvertForm = 1;

// Each row needs a branch of the same name in ApplyConvertOption, except --help, which is handled
// before the options are read: a row without one would be accepted and do nothing. The rows' order
// is also the order of the usage line and the help list.
constexpr OptionSpec kConvertOptions[] = {
    {.name = "--scale",
     .valueName = "N",
     .value = OptionValue::Required,
     .help = "a .png output N times larger (1 to 16), without smoothing",
     .example = "pixmason convert HERO.img hero.png --scale 8",
     .forms = kConvertForm},
    {.name = "--nearest",
     .help = "a .png input's colours that are not EGA colours take the nearest",
     .example = "pixmason convert photo.png PHOTO.img --nearest",
     .forms = kConvertForm},
    {.name = "--dialect",
     .valueName = "qb|gw",
     .value = OptionValue::Required,
     .help = "the .bas for QuickBASIC (default) or for GW-BASIC",
     .example = "pixmason convert HERO.img HERO.bas --dialect gw",
     .forms = kConvertForm},
    {.name = "--name",
     .valueName = "NAME",
     .value = OptionValue::Required,
     .help = "the .bas array's name (default IMAGE)",
     .example = "pixmason convert HERO.img HERO.bas --name HERO",
     .forms = kConvertForm},
    {.name = "--screen",
     .valueName = "7|8|9",
     .value = OptionValue::Required,
     .help = "the screen mode the .bas sets (default 9; 7 is 320 x 200, 8 is\n"
             "640 x 200, both with the same 16-colour layout)",
     .example = "pixmason convert HERO.img HERO.bas --screen 7",
     .forms = kConvertForm},
    // The colour is optional; a following argument is taken as one only when
    // it is a number, since a file name always has an extension.
    {.name = "--mask",
     .valueName = "COLOUR",
     .value = OptionValue::OptionalNumber,
     .help = "a .png's pixels of alpha 0 are transparent, and so are the pixels\n"
             "of COLOUR; without COLOUR, colour 0 only for an input without\n"
             "alpha or tRNS, so opaque black stays black where there is alpha.\n"
             "The .bas shows the sprite with an AND\n"
             "mask, a .img output gets its mask beside it (HERO.img: HEROM.img),\n"
             "a .png output marks the colour transparent",
     .example = "pixmason convert hero.png HERO.bas --mask 5",
     .forms = kConvertForm},
    {.name = "--frames",
     .valueName = "W,H",
     .value = OptionValue::Required,
     .help = "cut the picture into frames of W x H pixels, left to right, top\n"
             "to bottom, all in one array (.img or .bas output)",
     .example = "pixmason convert walk.png WALK.bas --frames 16,16 --mask",
     .forms = kConvertForm},
    {.name = "--force",
     .help = "a .img output's mask may replace a file of the mask's name",
     .example = "pixmason convert hero.png HERO.img --mask --force",
     .forms = kConvertForm},
    {.name = "--help", .help = "this text"},
};

// The widest heads, such as "  --dialect qb|gw", take 17 characters, so all the help texts line up
// at column 20 and the examples at 22.
constexpr OptionTable kConvertTable{.options = kConvertOptions, .helpColumn = 20};

std::string ConvertUsage() {
  return "usage: pixmason convert INPUT OUTPUT " + FormSynopsis(kConvertTable, kConvertForm);
}
constexpr std::string_view kPaletteUsage = "usage: pixmason palette FILE.gpl | FILE.pal";

// ok keeps its default of false, which is what marks the parse as refused.
ConvertCommandParse Failure(std::string error) {
  ConvertCommandParse parse;
  parse.error = std::move(error);
  return parse;
}

// What one option of the converter asks of the request.
std::optional<std::string> ApplyConvertOption(const OptionSpec& option, std::optional<std::string_view> given,
                                              ConvertRequest& request) {
  const std::string_view name = option.name;
  const std::string_view value = given.value_or("");
  if (name == "--nearest") {
    request.nearest = true;
  } else if (name == "--force") {
    request.force = true;
  } else if (name == "--mask") {
    // A bare --mask stores colour 0 but leaves maskColourGiven alone, so the request tells it from
    // --mask 0, which stores the same colour and sets the flag. An empty value, as in --mask=,
    // counts as given and is refused as no number.
    request.maskColour = 0;
    if (given) {
      // The limits come from constants while the messages here and under --scale spell out 15 and
      // 16, so the two have to change together.
      const auto number = ParseWholeNumber(value, 0, kColourCount - 1);
      if (!number) return "--mask takes a colour number from 0 to 15, not " + std::string(value);
      request.maskColour = *number;
      request.maskColourGiven = true;
    }
  } else if (name == "--scale") {
    const auto scale = ParseWholeNumber(value, 1, kLargestConvertScale);
    if (!scale) return "--scale takes a whole number from 1 to 16, not " + std::string(value);
    request.scale = *scale;
  } else if (name == "--dialect") {
    // The comparison is made on the lowered value, while a refusal quotes the value as typed.
    const std::string dialect = Lower(value);
    if (dialect == "qb") {
      request.program.dialect = BasicDialect::QuickBasic;
    } else if (dialect == "gw") {
      request.program.dialect = BasicDialect::GwBasic;
    } else {
      return "--dialect takes qb or gw, not " + std::string(value);
    }
    // Set even when the value equals the default, so --dialect qb is still told from no program
    // option at all.
    request.programOptionsGiven = true;
  } else if (name == "--name") {
    request.program.arrayName = std::string(value);
    request.programOptionsGiven = true;
  } else if (name == "--screen") {
    const auto screen = ParseWholeNumber(value, 7, 9);
    if (!screen) return "--screen takes 7, 8 or 9, not " + std::string(value);
    request.program.screenMode = *screen;
    request.programOptionsGiven = true;
  } else if (name == "--frames") {
    return ReadFramesValue(value, request.frames);
  }
  return std::nullopt;
}

}  // namespace

const OptionTable& ConvertOptions() { return kConvertTable; }

// Splits at the first comma: 16,24 gives width 16 and height 24. Without a comma the whole text is
// read as the width and the height stays empty, so 16 alone is refused; in 16,24,8 the height
// would be 24,8, which is no whole number. `frames` is left untouched on a refusal.
std::optional<std::string> ReadFramesValue(std::string_view value, std::optional<FrameSize>& frames) {
  const std::size_t comma = value.find(',');
  const auto width = ParseWholeNumber(value.substr(0, comma), 1, kLargestPictureWidth);
  const auto height = comma == std::string_view::npos
                          ? std::nullopt
                          : ParseWholeNumber(value.substr(comma + 1), 1, kLargestPictureHeight);
  if (!width || !height) {
    return "--frames takes a width and a height in pixels, W,H (such as 16,16), not " + std::string(value);
  }
  frames = FrameSize{*width, *height};
  return std::nullopt;
}

ConvertCommandParse ParseConvertCommandLine(std::span<const std::string_view> arguments) {
  // --help wins wherever it stands, even beside a bad option or in the place of another option's
  // value. The dereference relies on the table keeping its --help row, since FindOption returns
  // null for an unknown name.
  if (ArgumentsHold(arguments, *FindOption(kConvertTable, "--help"))) {
    ConvertCommandParse parse;
    parse.ok = parse.help = true;
    return parse;
  }
  ConvertRequest request;
  // These are views into the caller's arguments; the request gets its own copies below, so it may
  // outlive them.
  std::vector<std::string_view> files;
  const auto onOption = [&request](const OptionSpec& option, std::optional<std::string_view> value) {
    return ApplyConvertOption(option, value, request);
  };
  const auto onOperand = [&files](std::string_view file) -> std::optional<std::string> {
    files.push_back(file);
    return std::nullopt;
  };
  if (auto problem = ReadArguments(arguments, kConvertTable, onOption, onOperand)) return Failure(std::move(*problem));
  // The files are counted once all arguments are read, so an option's mistake is told before a
  // missing or extra file. With three or more files, the message names the third.
  if (files.size() != 2) {
    return Failure(files.size() < 2 ? "convert needs an INPUT and an OUTPUT file"
                                    : "unexpected argument " + std::string(files[2]));
  }
  request.input = std::string(files[0]);
  request.output = std::string(files[1]);
  ConvertCommandParse parse;
  parse.ok = true;
  parse.request = std::move(request);
  return parse;
}

std::string ConvertHelpText() {
  return "pixmason convert INPUT OUTPUT [options]\n"
         "  Converts a picture between the editor's memory image (.img), PNG (.png)\n"
         "  and a BASIC program that shows it (.bas; as an input, only the programs\n"
         "  pixmason writes). Pictures are up to 640 x 350 pixels in the 16 EGA colours.\n"
         "\n" +
         OptionHelpList(kConvertTable) +
         "\n"
         "Exit status: 0 written, 2 bad command line, 4 a file that cannot be read,\n"
         "used or written.\n";
}

int RunConvertCommand(std::span<const std::string_view> arguments) {
  const ConvertCommandParse parse = ParseConvertCommandLine(arguments);
  if (!parse.ok) {
    WriteStandardError("pixmason convert: " + parse.error + "\n" + ConvertUsage() + "\n");
    return exit_status::kBadInput;
  }
  if (parse.help) {
    WriteStandardOutput(ConvertHelpText());
    return exit_status::kOk;
  }
  // Parsing judged each option alone; this looks at the request as a whole, before any conversion,
  // and a refusal here still counts as a bad command line.
  if (const FileResult bad = CheckConvertRequest(parse.request)) {
    WriteStandardError("pixmason convert: " + bad->detail + "\n" + ConvertUsage() + "\n");
    return exit_status::kBadInput;
  }
  std::vector<std::string> warnings;
  // SIGINT, SIGTERM and SIGHUP end the conversion before anything is put in
  // place, and then the process by the signal itself.
  ConvertRequest request = parse.request;
  request.stopped = [] { return EndingSignal() != 0; };
  const FileResult failure = Convert(request, warnings);
  // This comes before any reporting, so a conversion that a signal stopped is not told as a failed
  // one.
  EndBySignalIfReceived();
  for (const std::string& warning : warnings) WriteStandardError("pixmason convert: warning: " + warning + "\n");
  if (failure) {
    WriteStandardError("pixmason convert: " + failure->detail + "\n");
    return exit_status::kHostFailed;
  }
  // A file nobody named was written beside the output: both are said.
  if (request.maskColour && PictureFormatOf(request.output) == PictureFormat::MemoryImage) {
    WriteStandardOutput("pixmason convert: wrote " + request.output + " and its mask " + MaskImagePath(request.output) +
                        "\n");
  }
  return exit_status::kOk;
}

int RunPaletteCommand(std::span<const std::string_view> arguments) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    WriteStandardOutput(
        "pixmason palette FILE\n"
        "  Writes the 16 EGA colours in colour-number order as a GIMP palette (FILE.gpl)\n"
        "  or a JASC palette (FILE.pal), for drawing in other pixel editors.\n"
        "    pixmason palette ega.gpl\n");
    return exit_status::kOk;
  }
  // The size is tested first, so arguments[0] is read only when it exists; the message below keeps
  // that order too, with the empty case ahead of the others. A file name starting with a dash is
  // refused as an option, but ./-ega.gpl passes this check.
  if (arguments.size() != 1 || arguments[0].starts_with("-")) {
    WriteStandardError("pixmason palette: " +
                       (arguments.empty()      ? std::string("palette needs a FILE")
                        : arguments.size() > 1 ? "unexpected argument " + std::string(arguments[1])
                                               : "unknown option " + std::string(arguments[0])) +
                       "\n" + std::string(kPaletteUsage) + "\n");
    return exit_status::kBadInput;
  }
  const std::string path(arguments[0]);
  // Made before anything is written, so a path refused here touches no file and counts as a bad
  // command line.
  const Result<std::string> text = PaletteFileText(path);
  if (!text) {
    WriteStandardError("pixmason palette: " + text.Error().detail + "\n" + std::string(kPaletteUsage) + "\n");
    return exit_status::kBadInput;
  }
  if (const FileResult failed = WriteOutputFile(path, *text)) {
    WriteStandardError("pixmason palette: " + failed->detail + "\n");
    return exit_status::kHostFailed;
  }
  return exit_status::kOk;
}

}  // namespace pm
