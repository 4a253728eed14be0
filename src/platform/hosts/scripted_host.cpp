#include "platform/hosts/scripted_host.h"

#include <algorithm>
#include <utility>

#include "platform/hosts/png_writer.h"

namespace pm {
namespace {

// Each input read is one millisecond of the virtual clock.
constexpr std::uint64_t kMsPerRead = 1;

// How long a run may go on reading once the script has run out without the
// program asking for a key: a program caught in a loop that reads only the
// mouse still comes to an end.
constexpr int kReadsAfterTheEnd = 1000;

}  // namespace

ScriptedHost::ScriptedHost(Script script, std::ostream& console) : script_(std::move(script)), console_(console) {}

void ScriptedHost::Read(HostPort& pc, bool keyPoll) {
  if (next_ < script_.events.size()) {
    const ScriptEvent& event = script_.events[next_];
    // A key poll that will find a key already waiting (one that ended a
    // Pause) is not the program asking for input yet: the shot waits until
    // that key has been handled, so it shows what the script's keys so far
    // have done.
    const bool shotTooEarly = event.kind == ScriptEvent::Kind::Shot && keyPoll && pc.KeysWaiting();
    if (DueMs(event) <= nowMs_ && !shotTooEarly) {
      ++next_;
      lastEventMs_ = nowMs_;
      Happen(pc, event);
    }
  } else if (nowMs_ >= lastEventMs_ + script_.trailingWaitMs) {
    const bool waitingForAKey = keyPoll && !pc.KeysWaiting();
    if (waitingForAKey || ++readsAfterTheEnd_ > kReadsAfterTheEnd) throw RunEnded{RunEnded::Reason::ScriptEnd};
  }
  nowMs_ += kMsPerRead;
}

void ScriptedHost::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  if (onWaitStart_ && (!waitedBefore_ || deadlineMs != lastWaitDeadlineMs_)) onWaitStart_(pc);
  waitedBefore_ = true;
  lastWaitDeadlineMs_ = deadlineMs;
  while (next_ < script_.events.size()) {
    const ScriptEvent& event = script_.events[next_];
    if (event.kind == ScriptEvent::Kind::Shot || DueMs(event) > deadlineMs) break;
    nowMs_ = std::max(nowMs_, DueMs(event));
    ++next_;
    lastEventMs_ = nowMs_;
    if (Happen(pc, event)) return;
  }
  nowMs_ = std::max(nowMs_, deadlineMs);
}

bool ScriptedHost::Happen(HostPort& pc, const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Key:
      pc.PressKey(event.key);
      return true;
    case ScriptEvent::Kind::Move:
      pc.MovePointer(event.x, event.y);
      break;
    case ScriptEvent::Kind::Button:
      pc.SetButton(event.button, event.down);
      break;
    case ScriptEvent::Kind::Click:
      // The press is counted by the driver even though the button is up
      // again before anyone looks.
      pc.SetButton(event.button, true);
      pc.SetButton(event.button, false);
      break;
    case ScriptEvent::Kind::Shot:
      TakeShot(pc, script_.shotFiles[event.shot]);
      break;
  }
  return false;
}

void ScriptedHost::TakeShot(const HostPort& pc, const std::string& file) {
  std::string error;
  if (!WritePagePng(file, pc.screen().ShownPage(), error)) {
    shotFailures_.push_back("shot:" + file + " (line " + std::to_string(script_.events[next_ - 1].line) +
                            "): " + error);
  }
}

}  // namespace pm
