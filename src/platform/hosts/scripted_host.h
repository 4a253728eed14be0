// The scripted run's host: no window and no real time. A parsed Script is
// replayed against the PC one event per input read, on a virtual clock, so
// the same script always gives the same run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/script_parser.h"

namespace pm {

// Timing, all of it virtual:
// - Every input read first lets the next event happen, if it is due, then
//   lets 1 ms pass. Only one event happens per read, so the program sees
//   each key (and each pointer move) on its own.
// - An event is due the moment the event before it happened plus the waits
//   written between them; with no wait, at once (that is, at the next read).
// - A wait (Pause) delivers the events that fall due before its deadline, in
//   order, each at its own time, and ends at the first key among them; with
//   none it lets its whole time pass. A screenshot is taken only when the
//   program asks for input, so a shot still to come holds back the events
//   after it until then; a key poll that finds a key already waiting (one
//   that ended a Pause) does not take it either, since the program has not
//   caught up with the script yet.
// - Once the script has nothing left, the run ends (RunEnded, ScriptEnd) at
//   the program's next key poll that finds the keyboard buffer empty (and,
//   while the mouse pointer is shown, no press the driver has not yet
//   reported): the program is then waiting for a key that will never come.
//   So the last key of a script is handled to the end, mouse reads on the
//   way included, a click or press at the very end of a script in the mouse
//   mode is read and paints, and a key that ended a Pause is still read by
//   the next poll, as on a PC. A
//   program that reads only the mouse (a button held to the end) gets one
//   virtual second of reads. A wait:MS at the very end of the script holds
//   the end back by MS more milliseconds of reads, so `ldown wait:50` paints
//   for 50 ms.
// Where the events come from: a Script parsed whole, or a ScriptReader that
// reads them as the run goes (a long script, a pipe that never ends).
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // The next event, not yet taken; nullptr once the script has ended (or
  // failed part-way: Error() says how).
  virtual const ScriptEvent* Peek() = 0;
  // The file name of a shot, while Peek gives it.
  virtual const std::string& ShotFile() const = 0;
  // Takes the event Peek gave.
  virtual void Take() = 0;
  // The wait:MS after the last event, once Peek has given nullptr.
  virtual std::uint64_t TrailingWaitMs() const = 0;
  virtual std::string Error() const { return {}; }
  // Events not yet taken, where that is known (a parsed Script).
  virtual std::size_t EventsLeft() const { return 0; }
};

// A script that is read as the run goes: memory does not grow with its
// length, and from a pipe each event runs as soon as it has arrived.
std::unique_ptr<ScriptSource> StreamedScript(std::unique_ptr<ScriptReader> reader);

class ScriptedHost final : public Host {
 public:
  // The program's console output goes to `console`, which must outlive the
  // host.
  ScriptedHost(Script script, std::ostream& console);
  ScriptedHost(std::unique_ptr<ScriptSource> source, std::ostream& console);
  // Called with the PC when a timed wait begins (a new deadline), before any
  // event is delivered in it; tests use it to see what a Pause showed.
  void OnWaitStart(std::function<void(const HostPort&)> observer) { onWaitStart_ = std::move(observer); }

  int Bells() const { return bells_; }
  std::size_t EventsLeft() const { return source_->EventsLeft(); }
  // Why a streamed script stopped part-way (a bad token, a read error);
  // empty when it ran to its end.
  std::string ScriptError() const { return source_->Error(); }
  // A shot:FILE with a relative name is written in `directory` (the PC's
  // current directory); without one, relative to the process's.
  void SetShotDirectory(std::string directory) { shotDirectory_ = std::move(directory); }
  // One line for each shot:FILE that could not be written.
  const std::vector<std::string>& ShotFailures() const { return shotFailures_; }

  // Host
  void ReadInput(HostPort& pc) override { Read(pc, false); }
  void ReadKeyInput(HostPort& pc) override { Read(pc, true); }
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override;
  std::uint64_t NowMs() const override { return nowMs_; }
  void Bell() override { ++bells_; }
  void Flush(HostPort&) override {}
  void WriteConsole(std::string_view text) override { console_ << text; }

 private:
  void Read(HostPort& pc, bool keyPoll);
  std::uint64_t DueMs(const ScriptEvent& event) const { return lastEventMs_ + event.delayMs; }
  // The next event, `next` as Peek gave it, happens now; returns whether it
  // was a key.
  bool Happen(HostPort& pc, const ScriptEvent& next);
  // Happen for every event but a key, apart so that a key's path stays
  // short.
  void HappenOther(HostPort& pc, const ScriptEvent& next);
  void TakeShot(const HostPort& pc, const std::string& file, int line);

  std::unique_ptr<ScriptSource> source_;
  std::uint64_t nowMs_ = 0;
  std::uint64_t lastEventMs_ = 0;
  std::uint64_t lastWaitDeadlineMs_ = 0;
  bool waitedBefore_ = false;
  int readsAfterTheEnd_ = 0;
  std::ostream& console_;
  std::function<void(const HostPort&)> onWaitStart_;
  int bells_ = 0;
  std::vector<std::string> shotFailures_;
  std::string shotDirectory_;
};

}  // namespace pm
