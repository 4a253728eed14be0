/*
 * Turns a finished run's ProgramResult into text and a number: the report, the process exit status
 * and the closing line for a signalled run. The functions share no state and only read what they
 * are given, so they can be called in any order once the result is filled in. Each goes by the
 * ProgramExit value, so a new way to end needs a case in both switches.
 */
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
  // Reached only by a value outside the cases above; ExitStatusOf falls back to the fatal status
  // in the same way.
  return "fatal";
}

}  // namespace

std::string FormatReport(const ProgramResult& result) {
  const EditorState& s = result.state;
  // Array order is line order in the report; a cropTop of 12 becomes "cropTop: 12".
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
    // Shares its status with Quit, so only the report's exit line tells the two apart.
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
  if (!result.unsaved) return line + "\n";
  // Exactly what the disk holds: the drawing as it is, an older state of it,
  // or nothing, and why.
  const RecoveryReport& kept = result.recovery;
  const std::string offered = " and is offered again when pixmason starts in " + result.workingDirectory;
  if (!kept.copyPath.empty() && kept.current) {
    line += "; the unsaved drawing is kept in " + kept.copyPath + offered;
  } else if (!kept.copyPath.empty()) {
    // A path without `current` means an earlier write succeeded and a later one failed, so
    // `problem` holds that write's error.
    line += "; the latest changes could not be kept (" + kept.problem + "): " + kept.copyPath +
            " holds the drawing as it was before them" + offered;
  } else if (!kept.problem.empty()) {
    line += "; the unsaved drawing was not kept: " + kept.problem;
  } else {
    // Path and problem are both empty when KeepNow had no store to ask.
    line += "; the unsaved drawing was not kept (no --state-dir)";
  }
  return line + "\n";
}

}  // namespace pm
