#include "platform/hosts/scripted_host.h"

#include <algorithm>
#include <array>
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

// A Script parsed whole, given out in order.
class ParsedScript final : public ScriptSource {
 public:
  explicit ParsedScript(Script script) : script_(std::move(script)) {}
  const ScriptEvent* Peek() override { return next_ < script_.events.size() ? &script_.events[next_] : nullptr; }
  const std::string& ShotFile() const override { return script_.shotFiles[script_.events[next_].shot]; }
  void Take() override { ++next_; }
  std::uint64_t TrailingWaitMs() const override { return script_.trailingWaitMs; }
  std::size_t EventsLeft() const override { return script_.events.size() - next_; }

 private:
  Script script_;
  std::size_t next_ = 0;
};

// A ScriptReader read ahead by the names it has read already, a batch at a
// time (from a pipe, no further than what has arrived), and else by one
// event: a call for each key of a long script was a good part of its run.
class StreamSource final : public ScriptSource {
 public:
  explicit StreamSource(std::unique_ptr<ScriptReader> reader) : reader_(std::move(reader)) {}
  const ScriptEvent* Peek() override {
    if (next_ < count_) return &batch_[next_];
    if (ended_) return nullptr;
    next_ = 0;
    count_ = reader_->NextNames(batch_);
    if (count_ == 0 && reader_->Next(batch_[0], nextShotFile_)) count_ = 1;
    ended_ = count_ == 0;
    return ended_ ? nullptr : &batch_[0];
  }
  const std::string& ShotFile() const override { return nextShotFile_; }
  void Take() override { ++next_; }
  std::uint64_t TrailingWaitMs() const override { return reader_->TrailingWaitMs(); }
  std::string Error() const override { return reader_->Error(); }
  std::size_t EventsLeft() const override { return count_ - next_; }

 private:
  static constexpr std::size_t kBatch = 64;
  std::unique_ptr<ScriptReader> reader_;
  std::array<ScriptEvent, kBatch> batch_{};
  std::size_t next_ = 0, count_ = 0;
  std::string nextShotFile_;  // of a shot, which is never in a batch of names
  bool ended_ = false;
};

// A press the program has not yet asked about while it shows the pointer:
// the mouse mode or the colour choice will read it at its next poll, so the
// end of the script must not come before that.
bool PressWaiting(const HostPort& pc) {
  const MouseDriver& mouse = pc.mouse();
  return mouse.PointerShown() &&
         (mouse.UnreadPresses(MouseButton::Left) > 0 || mouse.UnreadPresses(MouseButton::Right) > 0);
}

}  // namespace

std::unique_ptr<ScriptSource> StreamedScript(std::unique_ptr<ScriptReader> reader) {
  return std::make_unique<StreamSource>(std::move(reader));
}

ScriptedHost::ScriptedHost(Script script, std::ostream& console)
    : source_(std::make_unique<ParsedScript>(std::move(script))), console_(console) {}

ScriptedHost::ScriptedHost(std::unique_ptr<ScriptSource> source, std::ostream& console)
    : source_(std::move(source)), console_(console) {}

void ScriptedHost::Read(HostPort& pc, bool keyPoll) {
  if (const ScriptEvent* event = source_->Peek()) {
    // A key poll that will find a key already waiting (one that ended a
    // Pause) is not the program asking for input yet: the shot waits until
    // that key has been handled, so it shows what the script's keys so far
    // have done.
    const bool shotTooEarly = event->kind == ScriptEvent::Kind::Shot && keyPoll && pc.KeysWaiting();
    if (DueMs(*event) <= nowMs_ && !shotTooEarly) {
      lastEventMs_ = nowMs_;
      Happen(pc, *event);
    }
  } else if (!source_->Error().empty()) {
    throw RunEnded{RunEnded::Reason::ScriptEnd};
  } else if (nowMs_ >= lastEventMs_ + source_->TrailingWaitMs()) {
    const bool waitingForAKey = keyPoll && !pc.KeysWaiting() && !PressWaiting(pc);
    if (waitingForAKey || ++readsAfterTheEnd_ > kReadsAfterTheEnd) throw RunEnded{RunEnded::Reason::ScriptEnd};
  }
  nowMs_ += kMsPerRead;
}

void ScriptedHost::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  if (onWaitStart_ && (!waitedBefore_ || deadlineMs != lastWaitDeadlineMs_)) onWaitStart_(pc);
  waitedBefore_ = true;
  lastWaitDeadlineMs_ = deadlineMs;
  while (const ScriptEvent* event = source_->Peek()) {
    if (event->kind == ScriptEvent::Kind::Shot || DueMs(*event) > deadlineMs) break;
    nowMs_ = std::max(nowMs_, DueMs(*event));
    lastEventMs_ = nowMs_;
    if (Happen(pc, *event)) return;
  }
  nowMs_ = std::max(nowMs_, deadlineMs);
}

bool ScriptedHost::Happen(HostPort& pc, const ScriptEvent& next) {
  // Most events are keys, and a key needs nothing more of the source: it is
  // taken first and pressed from a copy.
  if (next.kind == ScriptEvent::Kind::Key) {
    const KeyStroke key = next.key;
    source_->Take();
    pc.PressKey(key);
    return true;
  }
  HappenOther(pc, next);
  return false;
}

void ScriptedHost::HappenOther(HostPort& pc, const ScriptEvent& next) {
  const ScriptEvent event = next;
  const std::string shotFile = event.kind == ScriptEvent::Kind::Shot ? source_->ShotFile() : std::string();
  source_->Take();
  switch (event.kind) {
    case ScriptEvent::Kind::Key:
      pc.PressKey(event.key);
      break;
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
      TakeShot(pc, shotFile, event.line);
      break;
  }
}

void ScriptedHost::TakeShot(const HostPort& pc, const std::string& file, int line) {
  std::string error;
  const std::string path = !shotDirectory_.empty() && !file.starts_with('/') ? shotDirectory_ + "/" + file : file;
  if (!WritePagePng(path, pc.screen().ShownPage(), error)) {
    shotFailures_.push_back("shot:" + file + " (line " + std::to_string(line) + "): " + error);
  }
}

}  // namespace pm
