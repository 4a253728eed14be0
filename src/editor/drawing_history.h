// The steps of the drawing that undo takes back and redo makes again. A step
// is what one change did to the image window (each pixel that changed, with
// its colour before and after) and to the background colour. The history
// knows nothing of the screen: the editor records into it where the drawing
// changes and applies what it hands back (drawing_steps.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "files/formats/drawing.h"

namespace pm {

// One pixel of the drawing that a step changed: its index
// (Drawing::IndexOf) and its colour before and after.
static_assert(kDrawingPixels <= UINT16_MAX, "a pixel's index fits PixelChange");
struct PixelChange {
  std::uint16_t pixel;
  std::uint8_t before;
  std::uint8_t after;
};

class DrawingHistory {
 public:
  // The most steps kept; a step beyond them drops the oldest.
  static constexpr std::size_t kStepsKept = 1000;

  // The two background colours are equal when the step left it alone. A
  // step of one change (a cell set, the commonest) keeps it here; a longer
  // one keeps its changes in the history's list.
  struct Step {
    std::uint32_t listedChanges = 0;
    bool hasSingle = false;
    PixelChange single{};
    std::int8_t backgroundBefore = 0;
    std::int8_t backgroundAfter = 0;
  };

  // Opens a step; the pixel changes recorded until the matching CloseStep go
  // into it. A step opened while one is open joins it, so a change made of
  // smaller ones stays one step.
  void OpenStep(int backgroundColour);
  // Closes the step opened last. Closing the outermost one keeps the step
  // if it changed a pixel or the background, and then drops what could be
  // redone; a step that changed nothing is forgotten and leaves the redo
  // side as it was.
  void CloseStep(int backgroundColour);
  bool StepOpen() const { return openDepth_ > 0; }

  // One pixel went from `before` to `after`: into the open step, or a step
  // of its own when none is open. A pixel set to the colour it had is no
  // change.
  void Record(int pixel, int before, int after);

  std::size_t UndoCount() const { return done_; }
  std::size_t RedoCount() const { return stepCount_ - done_; }

  // Takes the last step back: calls apply(change) for each of its changes,
  // the last made first, and returns the step; afterwards it is the next one
  // to redo. Call only while UndoCount() > 0 and no step is open.
  template <typename Apply>
  Step Undo(Apply apply) {
    const Step step = StepAt(--done_);
    if (step.hasSingle) apply(step.single);
    for (std::size_t i = step.listedChanges; i > 0; --i) apply(changes_[doneChanges_ - step.listedChanges + i - 1]);
    doneChanges_ -= step.listedChanges;
    return step;
  }
  // Makes the step undone last again: apply(change) for each of its changes
  // in the order they were made. Call only while RedoCount() > 0 and no step
  // is open.
  template <typename Apply>
  Step Redo(Apply apply) {
    const Step step = StepAt(done_++);
    if (step.hasSingle) apply(step.single);
    for (std::size_t i = 0; i < step.listedChanges; ++i) apply(changes_[doneChanges_ + i]);
    doneChanges_ += step.listedChanges;
    return step;
  }

 private:
  void DropRedoSide();
  void Keep(const Step& step);
  // The index-th step from the oldest kept.
  Step& StepAt(std::size_t index) {
    const std::size_t slot = oldestSlot_ + index;
    return steps_[slot < kStepsKept ? slot : slot - kStepsKept];
  }

  // The changes of every kept step that lists them, oldest first; the steps
  // done come before the steps undone.
  std::deque<PixelChange> changes_;
  // The kept steps in a ring of kStepsKept slots, allocated with the first
  // step, the oldest at oldestSlot_.
  std::vector<Step> steps_;
  std::size_t oldestSlot_ = 0;
  std::size_t stepCount_ = 0;
  std::size_t done_ = 0;         // the oldest done_ steps can be undone
  std::size_t doneChanges_ = 0;  // how many of changes_ belong to them
  int openDepth_ = 0;
  int openBackground_ = 0;
  // The open step's changes, apart until it closes so that a step which
  // changes nothing costs the redo side nothing.
  std::vector<PixelChange> pending_;
};

}  // namespace pm
