// The picture of the window: the shown page (with the driver's arrow and any
// question drawn over it) scaled into the window's own surface. The surface
// is the one copy of what the window shows: a row put into it is compared
// with what it holds, and only the pixels that differ are painted and sent,
// so a frame that changed two cells costs two cells, not the whole window;
// with a software renderer this also keeps every frame off the OpenGL path.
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

class WindowFrame {
 public:
  // The window's surface changed (first use, a resize, full screen): the
  // next rows put paint all of it.
  void SurfaceChanged(SDL_Surface* surface);

  // Rows are put between Begin and End. Begin is false, and nothing is put,
  // while there is no surface. After SurfaceChanged the surface is painted
  // black and the rows put, which must then be all of the picture's, are
  // painted whole.
  bool Begin();
  // Row y of the picture, `row` holding its kPageWidth page pixels: columns
  // x1..x2 go into the surface where it shows something else.
  void PutRow(int y, const std::uint8_t* row, int x1, int x2);
  void End();

  // Whether the rows put next must be the whole picture.
  bool WholeDue() const { return whole_; }
  // The window rectangles painted and not yet sent, for
  // SDL_UpdateWindowSurfaceRects; the caller empties it once sent.
  std::vector<SDL_Rect>& Unsent() { return unsent_; }
  bool HasUnsent() const { return !unsent_.empty(); }

  // The picture's place in the window.
  SDL_Rect Picture() const { return picture_; }

 private:
  // The first page column from `from` towards `to` (by `step`, 1 or -1)
  // whose pixel the surface row `line` (the first window row of the page
  // row) does not show, or `to` + `step` when it shows them all; a page
  // pixel that no window pixel shows shows anything.
  template <int kBytes>
  int Differing(const std::uint8_t* line, const std::uint8_t* row, int from, int to, int step) const;

  SDL_Surface* surface_ = nullptr;
  int bytesPerPixel_ = 4;
  bool whole_ = true;
  bool painting_ = false;  // between Begin and End
  int lastRow_ = -2;       // the page row of unsent_.back(), which the next row joins
  SDL_Rect picture_{0, 0, 0, 0};
  // The first window column of page column x is columnStart_[x], the first
  // window row of page row y is rowStart_[y]; one more entry ends the last.
  std::vector<int> columnStart_, rowStart_;
  std::array<std::uint32_t, kColourCount> colours_{};
  std::vector<SDL_Rect> unsent_;
};

}  // namespace pm
