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
#include "files/formats/sheet.h"

namespace pm {

// One pixel of the sheet that a step changed: its index (SheetPixel) and its
// colour before and after.
static_assert(kMaxSheetFrames * kDrawingPixels <= UINT16_MAX, "a pixel's index in the sheet fits PixelChange");
struct PixelChange {
  std::uint16_t pixel;
  std::uint8_t before;
  std::uint8_t after;
};

// Pixel `pixel` (Drawing::IndexOf) of frame `frame`, as one index, and back.
constexpr int SheetPixel(int frame, int pixel) { return frame * kDrawingPixels + pixel; }
constexpr int FrameOfSheetPixel(int index) { return index / kDrawingPixels; }
constexpr int PixelOfSheetPixel(int index) { return index % kDrawingPixels; }

// What a step did to the sheet's frames besides their pixels.
enum class FrameOp : std::int8_t {
  None,
  // A copy of frame opFrame - 1 went in at opFrame.
  Insert,
  // Frame opFrame went out; the step's pixel changes, made before, had
  // emptied it (every pixel 0), so taking the step back puts an empty frame
  // in and gives it its pixels again.
  Remove,
  // Frames opFrame and opFrame + 1 changed places.
  Swap,
};

class DrawingHistory {
 public:
  // The most steps kept; a step beyond them drops the oldest.
  static constexpr std::size_t kStepsKept = 1000;

  // The two background colours are equal when the step left it alone. A
  // step of one change (a cell set, the commonest) keeps it here; a longer
  // one keeps its changes in the history's list.
  // frameBefore and frameAfter are the current frame before and after the
  // step: taking it back shows frameBefore, making it again frameAfter.
  struct Step {
    std::uint32_t listedChanges = 0;
    bool hasSingle = false;
    PixelChange single{};
    std::int8_t backgroundBefore = 0;
    std::int8_t backgroundAfter = 0;
    FrameOp frameOp = FrameOp::None;
    std::int8_t opFrame = 0;
    std::int8_t frameBefore = 0;
    std::int8_t frameAfter = 0;
  };

  // The frame that the pixels given to Record belong to, and that a step
  // opened from now on begins on: the current frame.
  void SetFrame(int frame) { frame_ = frame; }
  int Frame() const { return frame_; }
  // The open step also did `op` to the frames; call before its CloseStep,
  // after SetFrame has been given the current frame after the op. A step
  // with an op is kept even when no pixel changed.
  void RecordFrameOp(FrameOp op, int opFrame);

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

  // Pixel `pixel` (Drawing::IndexOf) of the frame SetFrame gave went from
  // `before` to `after`: into the open step, or a step of its own when none
  // is open. A pixel set to the colour it had is no change.
  void Record(int pixel, int before, int after);

  // Every step goes, and the step that is open keeps nothing: what a change
  // that cannot be taken back (a whole sheet loaded) leaves.
  void Forget();

  std::size_t UndoCount() const { return done_; }
  std::size_t RedoCount() const { return stepCount_ - done_; }

  // Takes the last step back: calls apply(change) for each of its changes,
  // the last made first (change.pixel a SheetPixel), and returns the step; afterwards it is the next one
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
  bool openForgotten_ = false;
  int openBackground_ = 0;
  int frame_ = 0;
  int openFrame_ = 0;
  FrameOp openOp_ = FrameOp::None;
  int openOpFrame_ = 0;
  // The open step's changes, apart until it closes so that a step which
  // changes nothing costs the redo side nothing.
  std::vector<PixelChange> pending_;
};

}  // namespace pm
