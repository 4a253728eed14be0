#include "support/fake_host.h"

#include <algorithm>
#include <utility>

namespace pm::test {

void FakeHost::At(std::uint64_t ms, std::function<void(HostPort&)> event) {
  const auto after = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), ms,
                                      [](std::uint64_t time, const Event& e) { return time < e.atMs; });
  events_.insert(after, Event{ms, std::move(event)});
}

void FakeHost::PressKeyAt(std::uint64_t ms, KeyStroke key) {
  At(ms, [key](HostPort& pc) { pc.PressKey(key); });
}

bool FakeHost::DeliverDue(HostPort& pc) {
  bool delivered = false;
  while (next_ < events_.size() && events_[next_].atMs <= nowMs_) {
    // Moved out first: an event may schedule further events.
    auto happen = std::move(events_[next_].happen);
    ++next_;
    happen(pc);
    delivered = true;
  }
  return delivered;
}

void FakeHost::ReadInput(HostPort& pc) {
  ++reads_;
  if (endRunWhenIdle_ && PendingEvents() == 0) throw RunEnded{RunEnded::Reason::ScriptEnd};
  nowMs_ += readStepMs_;
  DeliverDue(pc);
}

void FakeHost::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  if (carelessWait_) {
    ++nowMs_;
    DeliverDue(pc);
    return;
  }
  // Jumps to the first event due by the deadline, or to the deadline. Any
  // event ends this wait early; the Machine waits again unless it was a key.
  if (next_ < events_.size() && events_[next_].atMs <= deadlineMs) {
    nowMs_ = std::max(nowMs_, events_[next_].atMs);
  } else {
    nowMs_ = std::max(nowMs_, deadlineMs);
  }
  DeliverDue(pc);
}

}  // namespace pm::test
