// pixmason's command line: the window (the default), the scripted run, help
// and version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/option_table.h"
#include "files/convert/convert.h"
#include "platform/machine.h"

namespace pm {

enum class RunMode { Window, Headless, Help, Version };

struct CommandLine {
  RunMode mode = RunMode::Window;
  // The window starts at this many times the 640 x 480 picture.
  int scale = 2;
  std::string scriptPath;  // "-" is standard input
  std::string shotPath;    // empty: no final screenshot
  std::string reportPath;  // empty: no report
  std::string openPath;    // a .img or .png to start with; empty: none
  // --frames W,H: openPath is a PNG sheet, cut into frames of that size.
  std::optional<FrameSize> frames;
  // Where recovery copies are kept; empty: the window's default
  // (DefaultStateDirectory), and none for the scripted run.
  std::string stateDirectory;
  MachineOptions machine;
};

struct CommandLineParse {
  bool ok = false;
  CommandLine commandLine;
  std::string error;  // one line, when !ok
};

constexpr int kSmallestScale = 1, kLargestScale = 8;

// `arguments` without the program's name. Options take their value as the
// next argument or after '=' (--scale 3, --scale=3). --help or --version
// anywhere wins over everything else. The scripted run's options need
// --headless and --headless needs --script; --scale is for the window only.
// --no-mouse and --display work for both, so the window can show the PC
// without a mouse or refusing a display too. --frames needs a FILE, and
// one that is a PNG: a .img sheet keeps the frames it was saved with.
CommandLineParse ParseCommandLine(std::span<const std::string_view> arguments);

// The table of the options above, for the check that the manual page and
// the README name every one.
const OptionTable& CommandLineOptions();

// The one line printed under a command-line error.
std::string UsageLine();
// What --help prints.
std::string HelpText();
// What --version prints.
std::string VersionText();

}  // namespace pm
