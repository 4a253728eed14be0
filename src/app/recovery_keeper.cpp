#include "app/recovery_keeper.h"

#include "app/ending_signals.h"
#include "editor/drawing_steps.h"
#include "editor/settled_drawing.h"

namespace pm {

RecoveryKeeper::~RecoveryKeeper() {
  // The writer goes before the store it writes to.
  writer_.reset();
}

RecoveryDrawing RecoveryKeeper::Capture() const {
  // From the editing page whichever page is shown (the preview shows page 1).
  RecoveryDrawing copy;
  copy.drawing = ReadDrawing(*editor_);
  copy.currentColour = editor_->state.currentColour;
  const Sheet& sheet = editor_->sheet;
  if (sheet.FrameCount() > 1) {
    copy.frames = sheet.Frames();
    for (Drawing& frame : copy.frames) frame.background = copy.drawing.background;
    copy.frames[static_cast<std::size_t>(editor_->currentFrame)] = copy.drawing;
    copy.currentFrame = editor_->currentFrame;
  }
  return copy;
}

void RecoveryKeeper::SetStore(std::optional<RecoveryStore> store) {
  writer_.reset();
  store_.reset();
  if (!store) return;
  store_.emplace(std::move(*store));
  store_->Claim();
}

void RecoveryKeeper::TellFailure(const std::string& error) {
  // Once, not at every change: on standard error for a terminal, and on the
  // message line for someone who started the window from a menu.
  if (toldFailure_) return;
  toldFailure_ = true;
  WriteConsole("pixmason: cannot keep the recovery copy: " + error + "\n");
  ShowNotice("Recovery copy NOT kept: " + error);
}

void RecoveryKeeper::Follow(const Editor& editor, std::optional<RecoveryDrawing> onDisk) {
  editor_ = &editor;
  looked_ = false;
  if (!store_) return;
  if (!store_->Usable()) {
    TellFailure(store_->Problem());
    return;
  }
  writer_ = std::make_unique<RecoveryWriter>(*store_, writeInterval_, onDisk, writerThreading_);
}

void RecoveryKeeper::BeforeRead() {
  if (watchSignals_ && EndingSignal() != 0) throw RunEnded{RunEnded::Reason::Interrupted};
  if (editor_ == nullptr || !writer_) return;
  if (std::optional<std::string> failure = writer_->TakeNewFailure()) TellFailure(*failure);
  const EditorState& state = editor_->state;
  // Nothing drawn and no field changed since the last look: nothing to
  // compare, which keeps the many reads of a polling loop cheap.
  const Probe probe{editor_->pc.screen().Version(), editor_->settledCount, state.imageSaved, state.currentColour,
                    state.backgroundColour};
  if (!looked_ || probe != lastProbe_) {
    looked_ = true;
    lastProbe_ = probe;
    if (HasUnsettledChanges(*editor_)) {
      writer_->Keep(Capture());
    } else {
      writer_->Remove();
    }
  }
  // While the writer has work, a host that would sleep until the next event
  // looks in now and then, so a failure is told without waiting for the
  // user to press something; an idle writer costs no wake-up.
  if (!writer_->Idle()) WakeBy(NowMs() + kFailureLookIntervalMs);
}

void RecoveryKeeper::ReadInput(HostPort& pc) {
  BeforeRead();
  ForwardingHost::ReadInput(pc);
}

void RecoveryKeeper::ReadKeyInput(HostPort& pc) {
  BeforeRead();
  ForwardingHost::ReadKeyInput(pc);
}

void RecoveryKeeper::ReadPointerInput(HostPort& pc) {
  BeforeRead();
  ForwardingHost::ReadPointerInput(pc);
}

void RecoveryKeeper::Wait(HostPort& pc, std::uint64_t deadlineMs) {
  BeforeRead();
  ForwardingHost::Wait(pc, deadlineMs);
  if (watchSignals_ && EndingSignal() != 0) throw RunEnded{RunEnded::Reason::Interrupted};
}

RecoveryReport RecoveryKeeper::KeepNow() {
  RecoveryReport report;
  if (editor_ == nullptr || !store_) return report;
  const bool unsaved = HasUnsettledChanges(*editor_);
  if (!writer_) {
    if (unsaved) report.problem = store_->Problem();
    return report;
  }
  if (unsaved) {
    writer_->Keep(Capture());
  } else {
    writer_->Remove();
  }
  const RecoveryOutcome outcome = writer_->Settle();
  if (!unsaved) return report;
  if (outcome.onDisk) {
    report.copyPath = store_->CopyPath();
    report.current = *outcome.onDisk == Capture();
  }
  if (!report.current) report.problem = outcome.error;
  return report;
}

void RecoveryKeeper::Discard() {
  // Only this run's own copy: a copy of another editor, or one not yet
  // offered, is never touched.
  if (!writer_) return;
  writer_->Remove();
  writer_->Settle();
}

}  // namespace pm
