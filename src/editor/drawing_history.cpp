/*
 * Keeps the drawing's changes in a bounded undo and redo history. Record gathers changes in
 * pending_ while a step is open, and otherwise makes a step at once. The outermost CloseStep turns
 * pending_ into one step for Keep to put in the ring. Longer steps list their changes in changes_,
 * so doneChanges_ must move together with done_.
 */
#include "editor/drawing_history.h"

namespace pm {

void DrawingHistory::OpenStep(int backgroundColour) {
  if (openDepth_++ == 0) {
    openBackground_ = backgroundColour;
    openFrame_ = frame_;
    openOp_ = FrameOp::None;
    openOpFrame_ = 0;
    pending_.clear();
  }
}

void DrawingHistory::RecordFrameOp(FrameOp op, int opFrame) {
  openOp_ = op;
  openOpFrame_ = opFrame;
}

void DrawingHistory::Forget() {
  changes_.clear();
  oldestSlot_ = stepCount_ = done_ = doneChanges_ = 0;
  pending_.clear();
  // With a step open, Record adds nothing more until the outermost CloseStep clears this flag, and
  // that step is not kept.
  openForgotten_ = openDepth_ > 0;
}

void DrawingHistory::CloseStep(int backgroundColour) {
  if (--openDepth_ > 0) return;
  if (openForgotten_) {
    openForgotten_ = false;
    pending_.clear();
    return;
  }
  if (pending_.empty() && backgroundColour == openBackground_ && openOp_ == FrameOp::None) return;
  Step step;
  step.backgroundBefore = static_cast<std::int8_t>(openBackground_);
  step.backgroundAfter = static_cast<std::int8_t>(backgroundColour);
  step.frameOp = openOp_;
  step.opFrame = static_cast<std::int8_t>(openOpFrame_);
  step.frameBefore = static_cast<std::int8_t>(openFrame_);
  step.frameAfter = static_cast<std::int8_t>(frame_);
  // The redo side goes before anything is appended, because DropRedoSide cuts changes_ back to
  // doneChanges_ and would otherwise take the new step's changes with it.
  DropRedoSide();
  if (pending_.size() == 1) {
    step.hasSingle = true;
    step.single = pending_.front();
  } else {
    step.listedChanges = static_cast<std::uint32_t>(pending_.size());
    changes_.insert(changes_.end(), pending_.begin(), pending_.end());
    doneChanges_ = changes_.size();
  }
  pending_.clear();
  Keep(step);
}

void DrawingHistory::Record(int pixel, int before, int after) {
  if (before == after) return;
  const PixelChange change{static_cast<std::uint16_t>(SheetPixel(frame_, pixel)), static_cast<std::uint8_t>(before),
                           static_cast<std::uint8_t>(after)};
  if (openDepth_ > 0) {
    if (!openForgotten_) pending_.push_back(change);
    return;
  }
  // A cell set on its own (the space bar) is a step of that one change.
  DropRedoSide();
  Step step;
  step.hasSingle = true;
  step.single = change;
  step.frameBefore = step.frameAfter = static_cast<std::int8_t>(frame_);
  Keep(step);
}

void DrawingHistory::DropRedoSide() {
  if (done_ == stepCount_) return;
  changes_.resize(doneChanges_);
  stepCount_ = done_;
}

// After the redo side went: the step is the newest, and the oldest goes
// when the ring is full.
void DrawingHistory::Keep(const Step& step) {
  if (steps_.empty()) steps_.resize(kStepsKept);
  if (stepCount_ == kStepsKept) {
    // The oldest step's changes are at the front of changes_: a step that listed 3 takes 3 off
    // there and off doneChanges_, while a step with a single change listed 0 and takes none.
    const std::size_t listed = StepAt(0).listedChanges;
    for (std::size_t i = 0; i < listed; ++i) changes_.pop_front();
    doneChanges_ -= listed;
    oldestSlot_ = oldestSlot_ + 1 < kStepsKept ? oldestSlot_ + 1 : 0;
    --stepCount_;
    --done_;
  }
  StepAt(stepCount_++) = step;
  ++done_;
}

}  // namespace pm
