// pixmason-web: the editor in a web page. The page starts it with the
// command line of the window (--state-dir names this tab's own place for its
// recovery copy; --no-mouse and --display work as they do there) in the
// directory it keeps in the browser's storage.
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/program.h"
#include "app/run_report.h"
#include "platform/hosts/browser_host.h"

int main(int argc, char** argv) {
  pm::BrowserHost host;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const pm::CommandLineParse parse = pm::ParseCommandLine(arguments);
  if (!parse.ok || parse.commandLine.mode != pm::RunMode::Window) {
    host.WriteConsole("pixmason: " + (parse.ok ? std::string("the page runs the editor only") : parse.error) + "\n");
    return pm::exit_status::kBadInput;
  }
  // The clock is real time, so the recovery copy is written at most every
  // quarter of a second while the drawing changes.
  pm::ProgramRun program(host, parse.commandLine.machine,
                         {.stateDirectory = parse.commandLine.stateDirectory, .realTime = true});
  const pm::ProgramResult result = program.Run();
  host.WriteConsole(pm::EndingMessage(result));
  return pm::ExitStatusOf(result.exit);
}
