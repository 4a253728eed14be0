#include "app/window_run.h"

#include <iostream>
#include <memory>

#include "app/exit_status.h"
#include "app/program.h"
#include "app/run_report.h"
#include "platform/hosts/window_host.h"

namespace pm {

int RunWindow(const CommandLine& commandLine, const ImageArray& startImage) {
  std::string error;
  std::unique_ptr<WindowHost> host = WindowHost::Open(WindowOptions{commandLine.scale}, error);
  if (!host) {
    std::cerr << "pixmason: no display to open a window on (" << error
              << "); use pixmason --headless --script FILE to run without one\n";
    return exit_status::kHostFailed;
  }
  if (host->Scale() != commandLine.scale) {
    std::cerr << "pixmason: --scale " << commandLine.scale << " does not fit the desktop; using --scale "
              << host->Scale() << "\n";
  }
  ProgramRun program(*host, commandLine.machine);
  program.editor.startImage = startImage;
  return ExitStatusOf(program.Run().exit);
}

}  // namespace pm
