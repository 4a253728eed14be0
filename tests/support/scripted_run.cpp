/*
 * Parses a script, plays it through a ScriptedSession and copies the outcome into a ScriptedRun.
 * The other two functions go through the three-argument RunScript, one with an empty callback, the
 * other with one that collects messages.
 */
#include "support/scripted_run.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/scripted_session.h"
#include "platform/hosts/script_parser.h"
#include "support/panel_text.h"

namespace pm::test {

ScriptedRun RunScript(const std::string& script, const ScriptOptions& options) {
  return RunScript(script, options, {});
}

ScriptedRun RunScript(const std::string& script, const ScriptOptions& options,
                      const std::function<void(const HostPort&)>& onPause) {
  ScriptedRun run;
  ScriptParse parse = ParseScript(script);
  // ADD_FAILURE does not leave the function, so the return is what keeps a refused script from
  // running.
  if (!parse.ok) {
    ADD_FAILURE() << "the script was refused: " << parse.error;
    return run;
  }
  ScriptedSession session(
      std::move(parse.script),
      {.machine = {.mouseInstalled = options.mouse, .display = options.display, .directory = options.directory},
       .onPause = onPause});
  const SessionReport report = session.Run();
  run.result = report.result;
  run.console = report.console;
  if (run.result.exit == ProgramExit::Fatal) run.fatalReport = run.console;
  const Screen& screen = session.machine().screen();
  // The pages are copied out because the session and its machine end with this function.
  run.shown = screen.LastShownGraphicsPage();
  run.page0 = screen.PageAt(0);
  run.page1 = screen.PageAt(1);
  for (const std::string& failure : report.shotFailures) ADD_FAILURE() << "could not write " << failure;
  return run;
}

PausedRun RunScriptRecordingPauses(const std::string& script, const ScriptOptions& options) {
  PausedRun paused;
  // The captured reference stays valid, as the session that calls back ends before RunScript
  // returns.
  paused.run = RunScript(script, options,
                         [&paused](const HostPort& pc) { paused.messages.push_back(MessageShown(pc.screen())); });
  return paused;
}

}  // namespace pm::test
