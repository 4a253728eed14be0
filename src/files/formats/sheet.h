// Sheet: the frames of one sprite, each a whole Drawing, in the order they
// play, with the one background colour they share. The editor holds one
// sheet (its current frame is the drawing on the screen); a sheet's memory
// image and program hold all of its frames.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "files/formats/drawing.h"

namespace pm {

// The most frames a sheet holds: 54 whole frames fill one memory image.
inline constexpr int kMaxSheetFrames = 54;

class Sheet {
 public:
  // A sheet of one empty frame, background colour 0.
  Sheet() : frames_(1) {}
  // A sheet of `frames` (1..kMaxSheetFrames of them); every frame takes the
  // sheet's background, `background`.
  Sheet(std::vector<Drawing> frames, int background) : frames_(std::move(frames)) {
    if (frames_.empty()) frames_.resize(1);
    if (frames_.size() > kMaxSheetFrames) frames_.resize(kMaxSheetFrames);
    SetBackground(background);
  }

  int FrameCount() const { return static_cast<int>(frames_.size()); }
  bool Full() const { return FrameCount() >= kMaxSheetFrames; }
  const Drawing& Frame(int index) const { return frames_[static_cast<std::size_t>(index)]; }
  const std::vector<Drawing>& Frames() const { return frames_; }

  int Background() const { return background_; }
  void SetBackground(int background) {
    background_ = background;
    for (Drawing& frame : frames_) frame.background = background;
  }

  // Frame `index` becomes `drawing` (its pixels; the background stays the
  // sheet's).
  void SetFrame(int index, const Drawing& drawing) {
    Drawing& frame = frames_[static_cast<std::size_t>(index)];
    frame.pixels = drawing.pixels;
    frame.background = background_;
  }
  // Pixel `pixel` (Drawing::IndexOf) of frame `index` becomes `colour`.
  void SetPixel(int index, int pixel, int colour) {
    frames_[static_cast<std::size_t>(index)].pixels[static_cast<std::size_t>(pixel)] =
        static_cast<std::uint8_t>(colour);
  }
  // `drawing` goes in before frame `index` (index == FrameCount() appends).
  // Call only while the sheet is not full.
  void InsertFrame(int index, const Drawing& drawing) {
    Drawing frame = drawing;
    frame.background = background_;
    frames_.insert(frames_.begin() + index, frame);
  }
  // Call only while the sheet has more than one frame.
  void RemoveFrame(int index) { frames_.erase(frames_.begin() + index); }
  // Frames `a` and `b` change places.
  void SwapFrames(int a, int b) {
    std::swap(frames_[static_cast<std::size_t>(a)], frames_[static_cast<std::size_t>(b)]);
  }

  bool operator==(const Sheet&) const = default;

 private:
  std::vector<Drawing> frames_;
  int background_ = 0;
};

}  // namespace pm
