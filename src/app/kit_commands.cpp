#include "app/kit_commands.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "files/convert/palette_file.h"
#include "files/convert/png_picture.h"
#include "platform/screen.h"

namespace pm {

namespace {

constexpr std::string_view kConvertUsage =
    "usage: pixmason convert INPUT OUTPUT [--scale N] [--nearest] [--dialect qb|gw] [--name NAME] [--screen 7|9] "
    "[--mask [COLOUR]] [--frames W,H]";
constexpr std::string_view kPaletteUsage = "usage: pixmason palette FILE.gpl | FILE.pal";

std::optional<FrameSize> ParseFrames(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto width = ParseWholeNumber(text.substr(0, comma), 1, kLargestPictureWidth);
  const auto height = ParseWholeNumber(text.substr(comma + 1), 1, kLargestPictureHeight);
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

ConvertCommandParse Failure(std::string error) {
  ConvertCommandParse parse;
  parse.error = std::move(error);
  return parse;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

ConvertCommandParse ParseConvertCommandLine(std::span<const std::string_view> arguments) {
  if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
    ConvertCommandParse parse;
    parse.ok = parse.help = true;
    return parse;
  }
  ConvertRequest request;
  std::vector<std::string_view> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    if (!option.starts_with("--")) {
      files.push_back(option);
      continue;
    }
    std::optional<std::string_view> inlineValue;
    if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
      inlineValue = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    const std::string name(option);
    if (option == "--nearest") {
      if (inlineValue) return Failure("--nearest takes no value");
      request.nearest = true;
      continue;
    }
    if (option == "--mask") {
      // The colour is optional; a following argument is taken as one only
      // when it is a number, since a file name always has an extension.
      std::optional<std::string_view> colour = inlineValue;
      if (!colour && i + 1 < arguments.size() && !arguments[i + 1].empty() &&
          std::all_of(arguments[i + 1].begin(), arguments[i + 1].end(), [](char c) { return c >= '0' && c <= '9'; })) {
        colour = arguments[++i];
      }
      request.maskColour = 0;
      if (colour) {
        const auto number = ParseWholeNumber(*colour, 0, kColourCount - 1);
        if (!number) return Failure("--mask takes a colour number from 0 to 15, not " + std::string(*colour));
        request.maskColour = *number;
      }
      continue;
    }
    const bool known = option == "--scale" || option == "--dialect" || option == "--name" || option == "--screen" ||
                       option == "--frames";
    if (!known) return Failure("unknown option " + std::string(arguments[i]));
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return Failure(name + " needs a value");
    }
    if (value.empty()) return Failure(name + " needs a value");
    if (option == "--scale") {
      const auto scale = ParseWholeNumber(value, 1, kLargestConvertScale);
      if (!scale) return Failure("--scale takes a whole number from 1 to 16, not " + std::string(value));
      request.scale = *scale;
    } else if (option == "--dialect") {
      const std::string dialect = Lower(value);
      if (dialect == "qb") {
        request.program.dialect = BasicDialect::QuickBasic;
      } else if (dialect == "gw") {
        request.program.dialect = BasicDialect::GwBasic;
      } else {
        return Failure("--dialect takes qb or gw, not " + std::string(value));
      }
      request.programOptionsGiven = true;
    } else if (option == "--name") {
      request.program.arrayName = std::string(value);
      request.programOptionsGiven = true;
    } else if (option == "--screen") {
      const auto screen = ParseWholeNumber(value, 7, 9);
      if (!screen || *screen == 8) return Failure("--screen takes 7 or 9, not " + std::string(value));
      request.program.screenMode = *screen;
      request.programOptionsGiven = true;
    } else {
      const auto frames = ParseFrames(value);
      if (!frames) {
        return Failure("--frames takes a width and a height in pixels, W,H (such as 16,16), not " + std::string(value));
      }
      request.frames = *frames;
    }
  }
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
         "  and a BASIC program that shows it (.bas, output only). Pictures are up to\n"
         "  640 x 350 pixels in the 16 EGA colours.\n"
         "\n"
         "  --scale N         a .png output N times larger (1 to 16), without smoothing\n"
         "                      pixmason convert HERO.img hero.png --scale 8\n"
         "  --nearest         a .png input's colours that are not EGA colours take the nearest\n"
         "                      pixmason convert photo.png PHOTO.img --nearest\n"
         "  --dialect qb|gw   the .bas for QuickBASIC (default) or for GW-BASIC\n"
         "                      pixmason convert HERO.img HERO.bas --dialect gw\n"
         "  --name NAME       the .bas array's name (default IMAGE)\n"
         "                      pixmason convert HERO.img HERO.bas --name HERO\n"
         "  --screen 7|9      the screen mode the .bas sets (default 9)\n"
         "                      pixmason convert HERO.img HERO.bas --screen 7\n"
         "  --mask [COLOUR]   pixels of COLOUR (default 0) and a .png's fully transparent\n"
         "                    pixels are transparent: the .bas shows the sprite with an AND\n"
         "                    mask, a .img output gets its mask beside it (HERO.img: HEROM.img),\n"
         "                    a .png output marks the colour transparent\n"
         "                      pixmason convert hero.png HERO.bas --mask 5\n"
         "  --frames W,H      cut the picture into frames of W x H pixels, left to right, top\n"
         "                    to bottom, all in one array (.img or .bas output)\n"
         "                      pixmason convert walk.png WALK.bas --frames 16,16 --mask\n"
         "\n"
         "Exit status: 0 written, 2 bad command line, 4 a file that cannot be read,\n"
         "used or written.\n";
}

int RunConvertCommand(std::span<const std::string_view> arguments) {
  const ConvertCommandParse parse = ParseConvertCommandLine(arguments);
  if (!parse.ok) {
    std::cerr << "pixmason convert: " << parse.error << "\n" << kConvertUsage << "\n";
    return exit_status::kBadInput;
  }
  if (parse.help) {
    std::cout << ConvertHelpText();
    return exit_status::kOk;
  }
  if (const auto failure = Convert(parse.request)) {
    std::cerr << "pixmason convert: " << failure->message << "\n";
    if (!failure->badRequest) return exit_status::kHostFailed;
    std::cerr << kConvertUsage << "\n";
    return exit_status::kBadInput;
  }
  return exit_status::kOk;
}

int RunPaletteCommand(std::span<const std::string_view> arguments) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    std::cout << "pixmason palette FILE\n"
                 "  Writes the 16 EGA colours in colour-number order as a GIMP palette (FILE.gpl)\n"
                 "  or a JASC palette (FILE.pal), for drawing in other pixel editors.\n"
                 "    pixmason palette ega.gpl\n";
    return exit_status::kOk;
  }
  if (arguments.size() != 1 || arguments[0].starts_with("-")) {
    std::cerr << "pixmason palette: "
              << (arguments.empty()      ? std::string("palette needs a FILE")
                  : arguments.size() > 1 ? "unexpected argument " + std::string(arguments[1])
                                         : "unknown option " + std::string(arguments[0]))
              << "\n"
              << kPaletteUsage << "\n";
    return exit_status::kBadInput;
  }
  const std::string path(arguments[0]);
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : Lower(path.substr(dot));
  std::string text;
  if (extension == ".gpl") {
    text = GimpPaletteText();
  } else if (extension == ".pal") {
    text = JascPaletteText();
  } else {
    std::cerr << "pixmason palette: " << path << ": the palette file must end in .gpl (GIMP) or .pal (JASC)\n"
              << kPaletteUsage << "\n";
    return exit_status::kBadInput;
  }
  if (const auto failed = WriteOutputFile(path, text)) {
    std::cerr << "pixmason palette: " << *failed << "\n";
    return exit_status::kHostFailed;
  }
  return exit_status::kOk;
}

}  // namespace pm
