/*
 * Builds a script-driven host, puts the caller's own host around it if one is supplied, and starts
 * the program on the outermost of the two. The constructors differ only in where the events come
 * from, and both finish in Prepare. Run then hands control to the program and afterwards collects
 * what the scripted host and the kept console hold.
 */
#include "app/scripted_session.h"

#include <utility>

namespace pm {

// Members are built in the order the header declares them, so options_ and keptConsole_ exist
// before scripted_ is given them. Without a wrapper the program runs on scripted_ directly.
ScriptedSession::ScriptedSession(Script script, SessionOptions options)
    : options_(std::move(options)),
      scripted_(std::move(script), options_.console != nullptr ? *options_.console : keptConsole_),
      wrapper_(options_.wrapHost ? options_.wrapHost(scripted_) : nullptr),
      program_(wrapper_ ? *wrapper_ : static_cast<Host&>(scripted_), options_.machine, options_.program) {
  Prepare();
}

ScriptedSession::ScriptedSession(std::unique_ptr<ScriptSource> source, SessionOptions options)
    : options_(std::move(options)),
      scripted_(std::move(source), options_.console != nullptr ? *options_.console : keptConsole_),
      wrapper_(options_.wrapHost ? options_.wrapHost(scripted_) : nullptr),
      program_(wrapper_ ? *wrapper_ : static_cast<Host&>(scripted_), options_.machine, options_.program) {
  Prepare();
}

void ScriptedSession::Prepare() {
  if (options_.onPause) scripted_.OnWaitStart(options_.onPause);
  // The shots of a run in a directory of its own go there too.
  if (options_.machine.directory != ".") scripted_.SetShotDirectory(options_.machine.directory);
  program_.editor.startSheet = options_.startSheet;
}

SessionReport ScriptedSession::Run() {
  SessionReport report;
  report.result = options_.subScreens != nullptr ? program_.Run(*options_.subScreens, options_.onMainLoopPass)
                                                 : program_.Run(options_.onMainLoopPass);
  report.eventsLeft = scripted_.EventsLeft();
  report.shotFailures = scripted_.ShotFailures();
  report.scriptError = scripted_.ScriptError();
  report.console = keptConsole_.str();
  return report;
}

}  // namespace pm
