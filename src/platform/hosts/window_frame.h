// The picture of the window: the shown page (with the driver's arrow and any
// question drawn over it) scaled into the window's own surface. Only the
// rectangles that changed are painted and sent, so a frame that changed two
// cells costs two cells, not the whole window; with a software renderer this
// also keeps every frame off the OpenGL path.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/hosts/frame_changes.h"
#include "platform/screen.h"

namespace pm {

// The 640 x 350 page is shown at the 4:3 shape of the monitor it was made
// for, as a 640 x 480 picture, as large as fits in the window (in whole
// pixels), centred, the rest black; each window pixel shows the page pixel
// under its centre.
constexpr int kPictureWidth = 640, kPictureHeight = 480;

class WindowFrame {
 public:
  // The window's surface changed (first use, a resize, full screen): the
  // next Show paints all of it.
  void SurfaceChanged(SDL_Surface* surface);

  // Paints the rectangles `rects` of `frame` into the surface, or all of it
  // after SurfaceChanged. Returns the window rectangles painted, for
  // SDL_UpdateWindowSurfaceRects; empty when nothing was.
  const std::vector<SDL_Rect>& Show(const Page& frame, std::span<const PageRect> rects);

  // Whether the next Show paints all of the surface.
  bool WholeDue() const { return whole_; }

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
  std::vector<SDL_Rect> painted_;
  std::vector<std::uint32_t> line_;  // one scaled row, in the surface's pixel format
};

}  // namespace pm
