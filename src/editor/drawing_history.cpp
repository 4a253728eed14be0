#include "editor/drawing_history.h"

namespace pm {

void DrawingHistory::OpenStep(int backgroundColour) {
  if (openDepth_++ == 0) {
    openBackground_ = backgroundColour;
    pending_.clear();
  }
}

void DrawingHistory::CloseStep(int backgroundColour) {
  if (--openDepth_ > 0) return;
  if (pending_.empty() && backgroundColour == openBackground_) return;
  DropRedoSide();
  changes_.insert(changes_.end(), pending_.begin(), pending_.end());
  steps_.push_back({pending_.size(), openBackground_, backgroundColour});
  pending_.clear();
  ++done_;
  doneChanges_ = changes_.size();
  DropOldest();
}

void DrawingHistory::Record(int pixel, int before, int after) {
  if (before == after) return;
  const PixelChange change{static_cast<std::uint16_t>(pixel), static_cast<std::uint8_t>(before),
                           static_cast<std::uint8_t>(after)};
  if (openDepth_ > 0) {
    pending_.push_back(change);
    return;
  }
  // A cell set on its own (the space bar) is a step of one change that
  // leaves the background alone.
  DropRedoSide();
  changes_.push_back(change);
  steps_.push_back({1, 0, 0});
  ++done_;
  ++doneChanges_;
  DropOldest();
}

DrawingHistory::Step DrawingHistory::Undo(Changes& changes) {
  const Step step = steps_[--done_];
  const auto end = changes_.cbegin() + static_cast<std::ptrdiff_t>(doneChanges_);
  doneChanges_ -= step.changeCount;
  changes = Changes(end - static_cast<std::ptrdiff_t>(step.changeCount), end);
  return step;
}

DrawingHistory::Step DrawingHistory::Redo(Changes& changes) {
  const Step step = steps_[done_++];
  const auto begin = changes_.cbegin() + static_cast<std::ptrdiff_t>(doneChanges_);
  doneChanges_ += step.changeCount;
  changes = Changes(begin, begin + static_cast<std::ptrdiff_t>(step.changeCount));
  return step;
}

void DrawingHistory::DropRedoSide() {
  changes_.resize(doneChanges_);
  steps_.resize(done_);
}

void DrawingHistory::DropOldest() {
  while (steps_.size() > kStepsKept) {
    const std::size_t count = steps_.front().changeCount;
    changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(count));
    doneChanges_ -= count;
    steps_.pop_front();
    --done_;
  }
}

}  // namespace pm
