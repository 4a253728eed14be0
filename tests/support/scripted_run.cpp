#include "support/scripted_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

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

ScratchDirectory::ScratchDirectory(const std::string& name) {
  // The process id keeps two test programs that run at once apart.
  path_ = (fs::path(::testing::TempDir()) / ("pixmason_" + name + "_" + std::to_string(::getpid()))).string();
  fs::remove_all(path_);
  fs::create_directories(path_);
  previous_ = fs::current_path().string();
  fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  if (!::testing::Test::HasFailure()) fs::remove_all(path_, ignored);
}

}  // namespace pm::test
