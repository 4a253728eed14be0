// The steps of the drawing that undo takes back and redo makes again. A step
// is what one change did to the image window (each pixel that changed, with
// its colour before and after) and to the background colour. The history
// knows nothing of the screen: the editor records into it where the drawing
// changes and applies what it hands back (drawing_steps.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <ranges>
#include <vector>

namespace pm {

// One image-window pixel that a step changed: its index (row x 40 + column)
// and its colour before and after.
struct PixelChange {
  std::uint16_t pixel;
  std::uint8_t before;
  std::uint8_t after;
};

class DrawingHistory {
 public:
  // The most steps kept; a step beyond them drops the oldest.
  static constexpr std::size_t kStepsKept = 1000;

  // The two background colours are equal when the step left it alone.
  struct Step {
    std::size_t changeCount = 0;
    int backgroundBefore = 0;
    int backgroundAfter = 0;
  };
  using Changes = std::ranges::subrange<std::deque<PixelChange>::const_iterator>;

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
  std::size_t RedoCount() const { return steps_.size() - done_; }

  // The step to take back, its changes in the order they were made (apply
  // them in reverse); afterwards it is the next one to redo. Call only while
  // UndoCount() > 0 and no step is open.
  Step Undo(Changes& changes);
  // The step to make again, its changes in the order they were made; call
  // only while RedoCount() > 0 and no step is open.
  Step Redo(Changes& changes);

 private:
  void DropRedoSide();
  void DropOldest();

  // Every kept step's changes, oldest first; the steps done come before the
  // steps undone.
  std::deque<PixelChange> changes_;
  std::deque<Step> steps_;
  std::size_t done_ = 0;         // steps_[0 .. done_) can be undone
  std::size_t doneChanges_ = 0;  // how many of changes_ belong to them
  int openDepth_ = 0;
  int openBackground_ = 0;
  // The open step's changes, apart until it closes so that a step which
  // changes nothing costs the redo side nothing.
  std::vector<PixelChange> pending_;
};

}  // namespace pm
