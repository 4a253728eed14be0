#include "app/recovery_keeper.h"

#include "app/ending_signals.h"
#include "editor/drawing_steps.h"

namespace pm {

void RecoveryKeeper::Follow(const Editor& editor) {
  editor_ = &editor;
  looked_ = false;
}

RecoveryDrawing RecoveryKeeper::Capture() const {
  // From the editing page whichever page is shown (the preview shows page 1).
  return RecoveryDrawing{ReadDrawing(*editor_), editor_->state.currentColour};
}

void RecoveryKeeper::Write(const RecoveryDrawing& drawing) {
  std::string error;
  if (store_->Write(drawing, error)) {
    haveWritten_ = true;
    written_ = drawing;
    reportedFailure_ = false;
  } else if (!reportedFailure_) {
    // Once, not at every read: the next change tries again.
    WriteConsole("pixmason: cannot keep the recovery copy: " + error + "\n");
    reportedFailure_ = true;
  }
  lastWriteMs_ = NowMs();
  pendingDeadlineMs_.reset();
}

void RecoveryKeeper::BeforeRead(bool writePendingNow) {
  if (watchSignals_ && EndingSignal() != 0) throw RunEnded{RunEnded::Reason::Interrupted};
  if (editor_ == nullptr || !store_) return;
  const std::uint64_t now = NowMs();
  const EditorState& state = editor_->state;
  // Nothing drawn and no field changed since the last look: nothing to
  // compare, which keeps the many reads of a polling loop cheap.
  const Probe probe{editor_->pc.screen().Version(), state.imageSaved, state.currentColour, state.backgroundColour};
  const bool due = pendingDeadlineMs_ && (writePendingNow || now >= *pendingDeadlineMs_);
  if (looked_ && probe == lastProbe_ && !due) {
    if (pendingDeadlineMs_) WakeBy(*pendingDeadlineMs_);
    return;
  }
  looked_ = true;
  lastProbe_ = probe;
  if (state.imageSaved != 0) {
    if (haveWritten_) store_->Remove();
    haveWritten_ = false;
    pendingDeadlineMs_.reset();
    return;
  }
  const RecoveryDrawing drawing = Capture();
  if (haveWritten_ && drawing == written_) {
    pendingDeadlineMs_.reset();
    return;
  }
  if (!haveWritten_ || writePendingNow || now >= lastWriteMs_ + writeIntervalMs_) {
    Write(drawing);
    return;
  }
  // Written a moment ago: this change waits, but no longer than the
  // interval, however long the host would sleep otherwise.
  pendingDeadlineMs_ = lastWriteMs_ + writeIntervalMs_;
  WakeBy(*pendingDeadlineMs_);
}

void RecoveryKeeper::ReadInput(HostPort& pc) {
  BeforeRead(false);
  ForwardingHost::ReadInput(pc);
}

void RecoveryKeeper::ReadKeyInput(HostPort& pc) {
  BeforeRead(false);
  ForwardingHost::ReadKeyInput(pc);
}

void RecoveryKeeper::ReadPointerInput(HostPort& pc) {
  BeforeRead(false);
  ForwardingHost::ReadPointerInput(pc);
}

void RecoveryKeeper::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  // Nothing is drawn during a pause, so what is pending is written first.
  BeforeRead(true);
  ForwardingHost::Wait(pc, deadlineMs);
  if (watchSignals_ && EndingSignal() != 0) throw RunEnded{RunEnded::Reason::Interrupted};
}

std::string RecoveryKeeper::KeepNow() {
  if (editor_ == nullptr || !store_) return {};
  if (editor_->state.imageSaved != 0) {
    Discard();
    return {};
  }
  const RecoveryDrawing drawing = Capture();
  if (!haveWritten_ || drawing != written_) Write(drawing);
  return haveWritten_ ? store_->CopyPath() : std::string();
}

void RecoveryKeeper::Discard() {
  // Only a copy this run wrote: before the offer was settled, or when the
  // file there could not be read, it is not this run's to remove.
  if (haveWritten_ && store_) store_->Remove();
  haveWritten_ = false;
  pendingDeadlineMs_.reset();
}

}  // namespace pm
