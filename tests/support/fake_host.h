// Test support: a Host with a hand-driven clock and no window, for unit tests
// of the platform layer and of single editor screens. Events (keys, pointer,
// buttons) are scheduled at times on the clock and reach the Machine the way a
// real host delivers them: at an input read or during a timed wait.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"

namespace pm::test {

class FakeHost final : public Host {
 public:
  // The event happens at `ms` on the clock (events at the same time keep the
  // order they were given in).
  void At(std::uint64_t ms, std::function<void(HostPort&)> event);
  void PressKeyAt(std::uint64_t ms, KeyStroke key);

  // Moves the clock on; nothing is delivered until the next read or wait.
  void Advance(std::uint64_t ms) { nowMs_ += ms; }
  // How far the clock moves at each input read (1 ms unless set).
  void SetReadStepMs(std::uint64_t ms) { readStepMs_ = ms; }
  // When set, an input read that finds no event left and no key waiting
  // ends the run (throws RunEnded), as the scripted run does.
  void EndRunWhenIdle(bool end) { endRunWhenIdle_ = end; }
  // A careless host: Wait returns after every millisecond, as a host may
  // that wakes whenever a key is waiting, old or new. A Pause must still
  // last its whole time.
  void ReturnFromWaitWhileKeyWaiting(bool careless) { carelessWait_ = careless; }

  int Bells() const { return bells_; }
  int Flushes() const { return flushes_; }
  int Reads() const { return reads_; }
  // Everything written to the console, in order.
  const std::string& Console() const { return console_; }
  std::size_t PendingEvents() const { return events_.size() - next_; }

  // Host
  void ReadInput(HostPort& pc) override;
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override;
  std::uint64_t NowMs() const override { return nowMs_; }
  void Bell() override { ++bells_; }
  void Flush(HostPort&) override { ++flushes_; }
  void WriteConsole(std::string_view text) override { console_ += text; }

 private:
  struct Event {
    std::uint64_t atMs;
    std::function<void(HostPort&)> happen;
  };
  // Delivers every event due by now; true when one was delivered.
  bool DeliverDue(HostPort& pc);

  std::vector<Event> events_;  // sorted by time
  std::size_t next_ = 0;
  std::uint64_t nowMs_ = 0;
  std::uint64_t readStepMs_ = 1;
  bool endRunWhenIdle_ = false;
  bool carelessWait_ = false;
  int bells_ = 0;
  int flushes_ = 0;
  int reads_ = 0;
  std::string console_;
};

}  // namespace pm::test
