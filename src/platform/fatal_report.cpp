#include "platform/fatal_report.h"

#include <string>

namespace pm {
namespace {

constexpr const char* kReturnPrompt = "Hit any key to return to system";

// Long enough that a key already on its way does not dismiss the report
// unseen; the buffer is emptied after it anyway.
constexpr double kReportDelaySeconds = 0.5;

}  // namespace

void ShowFatalErrorReport(Machine& pc, const FatalError& error) {
  const std::string line = error.ReportLine();
  pc.WriteConsole(line + "\n" + kReturnPrompt + "\n");

  Screen& screen = pc.screen();
  if (screen.CursorColumn() != 1) screen.PrintText("", true);
  screen.PrintText(line, true);
  screen.PrintText(kReturnPrompt, true);

  try {
    pc.Pause(kReportDelaySeconds);
    pc.keyboard().Flush();
    while (pc.PollKey().empty()) {
    }
  } catch (const RunEnded&) {
    // The window was closed or the script ran out while the report waited:
    // that ends the wait as a key would.
  }
  screen.SetScreen(kTextScreenMode);
  pc.host().Flush(pc);
}

}  // namespace pm
