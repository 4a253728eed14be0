// pixmason-web: the editor in a web page. The page starts it with the
// command line of the window (--state-dir names this tab's own place for its
// recovery copy; --no-mouse and --display work as they do there) in the
// directory it keeps in the browser's storage.
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/kit_commands.h"
#include "app/program.h"
#include "app/run_report.h"
#include "platform/hosts/browser_host.h"

int main(int argc, char** argv) {
  // emscripten starts a program with a umask of 0777, under which every file
  // it makes would have no permissions at all; a shell on Linux gives 022.
  umask(022);
  pm::BrowserHost host;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const pm::CommandLineParse parse = pm::ParseCommandLine(arguments);
  if (!parse.ok || parse.commandLine.mode != pm::RunMode::Window) {
    host.WriteConsole("pixmason: " + (parse.ok ? std::string("the page runs the editor only") : parse.error) + "\n");
    return pm::exit_status::kBadInput;
  }
  // The page's file buttons convert through the kit's own command, so a PNG
  // put into the directory passes the same EGA colour check as with
  // `pixmason convert`, and says so on the page's console when it fails.
  host.OnFileRequest([](const std::string& from, const std::string& to) {
    const std::string_view words[] = {from, to};
    return pm::RunConvertCommand(words) == pm::exit_status::kOk;
  });
  // The clock is real time, so the recovery copy is written at most every
  // quarter of a second while the drawing changes; the page has no threads,
  // so it is written in the program's own input reads.
  pm::ProgramRun program(host, parse.commandLine.machine,
                         {.stateDirectory = parse.commandLine.stateDirectory, .realTime = true, .threads = false});
  const pm::ProgramResult result = program.Run();
  host.WriteConsole(pm::EndingMessage(result));
  return pm::ExitStatusOf(result.exit);
}
