#include "app/recovery_writer.h"

#include <utility>

namespace pm {

RecoveryWriter::RecoveryWriter(const RecoveryStore& store, std::chrono::milliseconds interval,
                               std::optional<RecoveryDrawing> onDisk, Threading threading)
    : store_(store), interval_(interval) {
  outcome_.onDisk = onDisk;
  handedOver_ = onDisk;
  removalHandedOver_ = !onDisk;
  if (threading == Threading::OwnThread) thread_ = std::thread([this] { Run(); });
}

RecoveryWriter::~RecoveryWriter() {
  if (!thread_.joinable()) {
    Settle();
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    hurry_ = true;
  }
  wake_.NotifyAll();
  thread_.join();
}

void RecoveryWriter::Keep(const RecoveryDrawing& drawing) {
  bool wake = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (handedOver_ == drawing) return;
    handedOver_ = drawing;
    removalHandedOver_ = false;
    // A writer that is writing, or waiting out the interval with a drawing
    // in hand, takes this one when it gets to it: only an idle writer needs
    // waking. A stroke hands over a drawing at every report, and waking the
    // thread for each would cost a switch to it and back every time.
    wake = !pending_ && !busy_;
    pending_ = drawing;
    pendingRemove_ = false;
    NoteState();
  }
  if (wake) wake_.NotifyAll();
}

void RecoveryWriter::Remove() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (removalHandedOver_) return;
    removalHandedOver_ = true;
    handedOver_.reset();
    pending_.reset();
    pendingRemove_ = true;
    NoteState();
  }
  wake_.NotifyAll();
}

RecoveryOutcome RecoveryWriter::Settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable()) {
    while (WorkOnce(lock, true)) {
    }
    return outcome_;
  }
  hurry_ = true;
  wake_.NotifyAll();
  done_.Wait(lock, [this] { return !busy_ && !pending_ && !pendingRemove_; });
  hurry_ = false;
  return outcome_;
}

bool RecoveryWriter::Idle() {
  // Asked at every input read: with a thread of its own, what the writer
  // last noted, without its lock.
  if (thread_.joinable()) return idle_.load(std::memory_order_acquire);
  std::unique_lock<std::mutex> lock(mutex_);
  WorkOnce(lock, false);
  return !busy_ && !pending_ && !pendingRemove_;
}

std::optional<std::string> RecoveryWriter::TakeNewFailure() {
  if (!untold_.load(std::memory_order_acquire)) return std::nullopt;
  const std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> failure = std::exchange(untoldFailure_, std::nullopt);
  NoteState();
  return failure;
}

void RecoveryWriter::NoteState() {
  idle_.store(!busy_ && !pending_ && !pendingRemove_, std::memory_order_release);
  untold_.store(untoldFailure_.has_value(), std::memory_order_release);
}

void RecoveryWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.Wait(lock, [this] { return stopping_ || pending_ || pendingRemove_; });
    if (!pending_ && !pendingRemove_) return;  // stopping, nothing left
    if (pending_ && !hurry_) {
      // Written a moment ago: this one waits for the interval, and whatever
      // is handed over meanwhile takes its place.
      const auto due = lastWrite_ + interval_;
      wake_.WaitUntil(lock, due, [this] { return hurry_ || !pending_; });
      if (!pending_ && !pendingRemove_) continue;
    }
    WorkOnce(lock, true);
    done_.NotifyAll();
  }
}

bool RecoveryWriter::WorkOnce(std::unique_lock<std::mutex>& lock, bool hurry) {
  if (!pending_ && !pendingRemove_) return false;
  if (!pendingRemove_ && !hurry && MonotonicNow() < lastWrite_ + interval_) return false;
  busy_ = true;
  if (pendingRemove_) {
    pendingRemove_ = false;
    lock.unlock();
    store_.Remove();
    lock.lock();
    outcome_.onDisk.reset();
    outcome_.error.clear();
    failing_ = false;
  } else {
    const RecoveryDrawing drawing = *pending_;
    pending_.reset();
    lastWrite_ = MonotonicNow();
    lock.unlock();
    std::string error;
    const bool written = store_.Write(drawing, error);
    lock.lock();
    if (written) {
      outcome_.onDisk = drawing;
      outcome_.error.clear();
      failing_ = false;
    } else {
      outcome_.error = error;
      if (!failing_) untoldFailure_ = error;
      failing_ = true;
    }
  }
  busy_ = false;
  NoteState();
  return true;
}

}  // namespace pm
