#include "app/run_report.h"

#include <utility>

#include "app/ending_signals.h"
#include "app/exit_status.h"

namespace pm {
namespace {

std::string ExitWord(const ProgramResult& result) {
  switch (result.exit) {
    case ProgramExit::Quit:
      return "quit";
    case ProgramExit::ScriptEnd:
      return "script-end";
    case ProgramExit::Refused:
      return "refused";
    case ProgramExit::Fatal:
      return "fatal " + result.fatalMessage;
    case ProgramExit::Signalled:
      return std::string("signal ") + EndingSignalName(result.signal);
  }
  return "fatal";
}

}  // namespace

std::string FormatReport(const ProgramResult& result) {
  const EditorState& s = result.state;
  const std::pair<const char*, int> fields[] = {
      {"beeps", result.beeps},
      {"currentColour", s.currentColour},
      {"backgroundColour", s.backgroundColour},
      {"cropTop", s.cropTop},
      {"cropBottom", s.cropBottom},
      {"cropLeft", s.cropLeft},
      {"cropRight", s.cropRight},
      {"quitRequested", s.quitRequested},
      {"imageSaved", s.imageSaved},
      {"mousePresent", s.mousePresent},
      {"cursorX", s.cursorX},
      {"cursorY", s.cursorY},
  };
  std::string report = "exit: " + ExitWord(result) + "\n";
  for (const auto& [name, value] : fields) {
    report += name;
    report += ": ";
    report += std::to_string(value);
    report += '\n';
  }
  return report;
}

int ExitStatusOf(ProgramExit exit) {
  switch (exit) {
    case ProgramExit::Quit:
    case ProgramExit::ScriptEnd:
      return exit_status::kOk;
    case ProgramExit::Refused:
      return exit_status::kRefused;
    case ProgramExit::Fatal:
      return exit_status::kFatal;
    case ProgramExit::Signalled:
      return exit_status::kSignalled;
  }
  return exit_status::kFatal;
}

std::string EndingMessage(const ProgramResult& result) {
  if (result.exit != ProgramExit::Signalled) return {};
  std::string line = std::string("pixmason: ended by ") + EndingSignalName(result.signal);
  if (!result.recoveryCopy.empty()) {
    line += "; the unsaved drawing is kept in " + result.recoveryCopy +
            " and is offered again when pixmason starts in " + result.workingDirectory;
  } else if (result.state.imageSaved == 0) {
    line += "; the unsaved drawing was not kept (no --state-dir)";
  }
  return line + "\n";
}

}  // namespace pm
