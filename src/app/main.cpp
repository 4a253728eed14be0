// pixmason: the editor in a window, or the scripted run with --headless.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/ending_signals.h"
#include "app/exit_status.h"
#include "app/headless_run.h"
#include "app/kit_commands.h"
#include "app/start_image.h"
#include "platform/standard_streams.h"
#if PM_HAVE_WINDOW
#include "app/window_run.h"
#endif

int main(int argc, char** argv) {
  // Before anything else, and before any thread: SIGHUP, SIGTERM and SIGINT
  // end the run keeping the drawing, and SIGXFSZ is ignored (a file-size
  // limit is a "Disk full" like any other).
  pm::InstallEndingSignals();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // The kit's commands take their own arguments and open no window.
  if (!arguments.empty() && arguments[0] == "convert") return pm::RunConvertCommand(std::span(arguments).subspan(1));
  if (!arguments.empty() && arguments[0] == "palette") return pm::RunPaletteCommand(std::span(arguments).subspan(1));
  pm::CommandLineParse parse = pm::ParseCommandLine(arguments);
  if (!parse.ok) {
    pm::WriteStandardError("pixmason: " + parse.error + "\n" + pm::UsageLine() + "\n");
    return pm::exit_status::kBadInput;
  }
  pm::CommandLine& commandLine = parse.commandLine;
  // pixmason FILE works where FILE lives, as if started there: the load list,
  // the saves, the clean-up of a killed save and the recovery copy all use
  // FILE's directory, so a save of FILE's name replaces FILE itself and no
  // unrelated file of the directory the program was started in.
  if (!commandLine.openPath.empty()) commandLine.machine.directory = pm::DirectoryOfFile(commandLine.openPath);
  // A file to start with is read before any window opens. One that cannot
  // be used is one line on the terminal; the scripted run ends there, while
  // the window, started from a file manager where no terminal shows, opens
  // with the empty drawing and says why on its message line.
  std::optional<pm::Sheet> startSheet;
  std::string startProblem;
  if (!commandLine.openPath.empty() &&
      (commandLine.mode == pm::RunMode::Window || commandLine.mode == pm::RunMode::Headless)) {
    std::string error;
    startSheet = pm::ReadStartSheet(commandLine.openPath, commandLine.frames, error);
    if (!startSheet) {
      pm::WriteStandardError("pixmason: " + error + "\n");
      if (commandLine.mode == pm::RunMode::Headless) return pm::exit_status::kHostFailed;
      startProblem = std::move(error);
    }
  }
  switch (commandLine.mode) {
    case pm::RunMode::Help:
      pm::WriteStandardOutput(pm::HelpText());
      return pm::exit_status::kOk;
    case pm::RunMode::Version:
      pm::WriteStandardOutput(pm::VersionText());
      return pm::exit_status::kOk;
    case pm::RunMode::Headless: {
      const int status = pm::RunHeadless(commandLine, startSheet);
      pm::EndBySignalIfReceived();
      return status;
    }
    case pm::RunMode::Window:
      break;
  }
#if PM_HAVE_WINDOW
  const int status = pm::RunWindow(commandLine, startSheet, startProblem);
  // The window is closed and the drawing kept: the signal's own end now.
  pm::EndBySignalIfReceived();
  return status;
#else
  pm::WriteStandardError("pixmason: this build has no window; run it with --headless --script FILE\n");
  return pm::exit_status::kHostFailed;
#endif
}
