// The picture of the window: the shown page (with the driver's arrow and any
// question drawn over it) scaled into the window's own surface. Only what
// differs from the frame shown before is painted and sent, so a frame that
// changed two cells costs two cells, not the whole window; with a software
// renderer this also keeps every frame off the OpenGL path.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace pm {

// The 640 x 350 page is shown at the 4:3 shape of the monitor it was made
// for, as a 640 x 480 picture, as large as fits in the window (in whole
// pixels), centred, the rest black; each window pixel shows the page pixel
// under its centre.
constexpr int kPictureWidth = 640, kPictureHeight = 480;

// A rectangle of page pixels, corners included.
struct PageRect {
  int x1, y1, x2, y2;
};

// The rectangles in which two pages differ: runs of neighbouring rows that
// differ, each as wide as its differing pixels; at most `mostRects`, the
// last one taking in all further differences.
std::vector<PageRect> DifferingRects(const Page& before, const Page& after, std::size_t mostRects = 32);

class WindowFrame {
 public:
  // The window's surface changed (first use, a resize, full screen): the
  // next Show paints all of it.
  void SurfaceChanged(SDL_Surface* surface);

  // Shows `frame` in the surface: what changed since the last Show, or all
  // of it after SurfaceChanged. Returns the window rectangles painted, for
  // SDL_UpdateWindowSurfaceRects; empty when nothing changed.
  const std::vector<SDL_Rect>& Show(const Page& frame);

  // Whether `frame` differs from the one shown.
  bool Differs(const Page& frame) const { return whole_ || frame.pixels != shown_.pixels; }

  // The picture's place in the window.
  SDL_Rect Picture() const { return picture_; }

 private:
  void PaintRect(const Page& frame, const PageRect& rect);

  SDL_Surface* surface_ = nullptr;
  bool whole_ = true;
  SDL_Rect picture_{0, 0, 0, 0};
  // The first window column of page column x is columnStart_[x], the first
  // window row of page row y is rowStart_[y]; one more entry ends the last.
  std::vector<int> columnStart_, rowStart_;
  std::array<std::uint32_t, kColourCount> colours_{};
  Page shown_{};
  std::vector<SDL_Rect> painted_;
  std::vector<std::uint32_t> line_;  // one scaled row, in the surface's pixel format
};

}  // namespace pm
