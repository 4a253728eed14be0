// One scripted run of the whole program in this process: the script on a
// ScriptedHost, the program on the Machine that host drives, and what the run
// leaves behind. pixmason --headless, the benchmark and the tests all run a
// script through this one class, so none of them can put the pieces together
// differently (and, say, run on other timing).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "editor/main_loop.h"
#include "editor/sub_screens.h"
#include "files/formats/sheet.h"
#include "platform/host.h"
#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "platform/machine.h"

namespace pm {

struct SessionOptions {
  MachineOptions machine{};
  // Where the run's console output goes (the fatal report's lines, a refused
  // display, why a file operation failed). Null: it is kept, and the report
  // holds it.
  std::ostream* console = nullptr;
  // Called with the PC whenever a timed wait (a Pause) begins, before any
  // event falls due in it: what the screen shows while the program pauses.
  std::function<void(const HostPort&)> onPause{};
  // Called at the top of every pass of the main edit loop.
  MainLoopObserver onMainLoopPass{};
  // Puts a host around the scripted one (a test's, that watches or changes
  // things as the events arrive): given the scripted host, returns the host
  // the machine is to be driven by, which passes every call on to it.
  std::function<std::unique_ptr<Host>(ScriptedHost&)> wrapHost{};
  // Screens to put behind F4, F5 and F10 instead of the program's own (a
  // test's stand-ins). Must outlive the run.
  SubScreens* subScreens = nullptr;
  // The sheet the editor starts with (pixmason --headless ... FILE).
  std::optional<Sheet> startSheet{};
  // Recovery copies and ending signals (none of either by default).
  ProgramOptions program{};
};

struct SessionReport {
  ProgramResult result;
  std::size_t eventsLeft = 0;             // script events never delivered
  std::vector<std::string> shotFailures;  // one line for each shot:FILE not written
  std::string scriptError;                // why a streamed script stopped part-way
  std::string console;                    // the console output, unless a stream took it
};

class ScriptedSession {
 public:
  // `script` goes to the scripted host as it is; the session never looks
  // inside it, so the host alone decides how the script is read.
  explicit ScriptedSession(Script script, SessionOptions options = {});
  // The same with the events read as the run goes (StreamedScript): a long
  // script or a pipe.
  explicit ScriptedSession(std::unique_ptr<ScriptSource> source, SessionOptions options = {});
  ScriptedSession(const ScriptedSession&) = delete;
  ScriptedSession& operator=(const ScriptedSession&) = delete;

  // Runs the program until the script ends it, the program quits or a fatal
  // error stops it. Once per session.
  SessionReport Run();

  // The machine, the editor and the host as the run left them: the pages
  // for a screenshot, the state, the events left.
  const Machine& machine() const { return program_.machine; }
  const Editor& editor() const { return program_.editor; }
  const ScriptedHost& scripted() const { return scripted_; }

 private:
  void Prepare();

  SessionOptions options_;
  std::ostringstream keptConsole_;
  ScriptedHost scripted_;
  std::unique_ptr<Host> wrapper_;
  ProgramRun program_;
};

}  // namespace pm
