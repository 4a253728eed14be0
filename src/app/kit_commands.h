// The commands of the sprite kit: pixmason convert and pixmason palette.
// Each parses its own arguments, does its work without any window or
// emulated PC, and returns the exit status.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/option_table.h"
#include "files/convert/convert.h"

namespace pm {

struct ConvertCommandParse {
  bool ok = false;
  bool help = false;
  ConvertRequest request;
  std::string error;  // one line, when !ok
};

// The arguments after "convert": INPUT OUTPUT and the options in any order,
// values as the next argument or after '=' (--scale 4, --scale=4). --mask
// takes a colour only when the next argument is a number.
ConvertCommandParse ParseConvertCommandLine(std::span<const std::string_view> arguments);

// The table of the options above.
const OptionTable& ConvertOptions();

// The value of a --frames option, W,H in pixels (such as 16,16), into
// `frames`; or the line that refuses it. pixmason convert and pixmason's own
// line read it alike.
std::optional<std::string> ReadFramesValue(std::string_view value, std::optional<FrameSize>& frames);

// What pixmason convert --help prints.
std::string ConvertHelpText();

// pixmason convert ...: 0 when the output is written, 2 for a bad command
// line, 4 for a file that cannot be read, used or written, with one line on
// standard error naming the file and the problem.
int RunConvertCommand(std::span<const std::string_view> arguments);

// pixmason palette FILE: the EGA palette as FILE.gpl (GIMP) or FILE.pal (JASC).
int RunPaletteCommand(std::span<const std::string_view> arguments);

}  // namespace pm
