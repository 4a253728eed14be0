#include "support/scripted_run.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "support/page_text.h"

namespace pm::test {
namespace {

// Everything written to std::cerr while it lives, the way the executable's
// standard error would receive it.
class CapturedStandardError {
 public:
  CapturedStandardError() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}
  ~CapturedStandardError() { std::cerr.rdbuf(previous_); }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;
  std::string Text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* previous_;
};

}  // namespace

ScriptedRun RunScript(const std::string& script, const ScriptOptions& options) {
  return RunScript(script, options, {});
}

ScriptedRun RunScript(const std::string& script, const ScriptOptions& options,
                      const std::function<void(const HostPort&)>& onPause) {
  ScriptedRun run;
  ScriptParse parse = ParseScript(script);
  if (!parse.ok) {
    ADD_FAILURE() << "the script was refused: " << parse.error;
    return run;
  }
  ScriptedHost host(std::move(parse.script));
  if (onPause) host.OnWaitStart(onPause);
  MachineOptions machineOptions;
  machineOptions.mouseInstalled = options.mouse;
  machineOptions.display = options.display;
  auto program = std::make_unique<ProgramRun>(host, machineOptions);
  host.WatchKeyboard(program->machine.keyboard());
  {
    CapturedStandardError standardError;
    run.result = program->Run();
    run.standardError = standardError.Text();
  }
  if (run.result.exit == ProgramExit::Fatal) run.fatalReport = run.standardError;
  const Screen& screen = program->machine.screen();
  run.shown = screen.LastShownGraphicsPage();
  run.page0 = screen.PageAt(0);
  run.page1 = screen.PageAt(1);
  for (const std::string& failure : host.ShotFailures()) ADD_FAILURE() << "could not write " << failure;
  return run;
}

PausedRun RunScriptRecordingPauses(const std::string& script, const ScriptOptions& options) {
  PausedRun paused;
  paused.run = RunScript(script, options, [&paused](const HostPort& pc) {
    const Screen& screen = pc.Display();
    std::string line = ReadCells(screen.ShownPage(), 23, 1, 60, screen.TextColour());
    line.erase(line.find_last_not_of(' ') + 1);
    paused.messages.push_back(line);
  });
  return paused;
}

}  // namespace pm::test
