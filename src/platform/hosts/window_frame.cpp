#include "platform/hosts/window_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/hosts/png_writer.h"

namespace pm {
namespace {

// One scaled row into the surface's own pixel layout.
void WriteRow(SDL_Surface* surface, int windowRow, int windowColumn, const std::uint32_t* pixels, int count) {
  auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(windowRow) * surface->pitch;
  const int bytes = surface->format->BytesPerPixel;
  std::uint8_t* at = row + static_cast<std::ptrdiff_t>(windowColumn) * bytes;
  if (bytes == 4) {
    std::memcpy(at, pixels, static_cast<std::size_t>(count) * 4);
    return;
  }
  for (int i = 0; i < count; ++i, at += bytes) {
    if (bytes == 2) {
      const auto value = static_cast<std::uint16_t>(pixels[i]);
      std::memcpy(at, &value, 2);
    } else if (bytes == 3) {
      // SDL keeps 24-bit pixels in the machine's byte order too.
      const std::uint32_t value = pixels[i];
      std::memcpy(at, &value, 3);
    } else {
      *at = static_cast<std::uint8_t>(pixels[i]);
    }
  }
}

}  // namespace

void WindowFrame::SurfaceChanged(SDL_Surface* surface) {
  surface_ = surface;
  whole_ = true;
  if (surface_ == nullptr) return;
  const double scale =
      std::min(static_cast<double>(surface_->w) / kPictureWidth, static_cast<double>(surface_->h) / kPictureHeight);
  picture_.w = std::max(1, static_cast<int>(kPictureWidth * scale));
  picture_.h = std::max(1, static_cast<int>(kPictureHeight * scale));
  picture_.x = (surface_->w - picture_.w) / 2;
  picture_.y = (surface_->h - picture_.h) / 2;
  columnStart_.resize(kPageWidth + 1);
  rowStart_.resize(kPageHeight + 1);
  // Nearest neighbour: a window pixel shows the page pixel under its centre,
  // so page pixel x starts at the first window pixel whose centre is past
  // x's left edge.
  for (int x = 0; x <= kPageWidth; ++x) {
    columnStart_[x] = picture_.x + static_cast<int>(std::ceil(static_cast<double>(x) * picture_.w / kPageWidth - 0.5));
  }
  for (int y = 0; y <= kPageHeight; ++y) {
    rowStart_[y] = picture_.y + static_cast<int>(std::ceil(static_cast<double>(y) * picture_.h / kPageHeight - 0.5));
  }
  for (int i = 0; i < kColourCount; ++i) {
    const Rgb& c = kEgaPalette[static_cast<std::size_t>(i)];
    colours_[static_cast<std::size_t>(i)] = SDL_MapRGB(surface_->format, c.red, c.green, c.blue);
  }
  line_.resize(static_cast<std::size_t>(picture_.w));
}

const std::vector<SDL_Rect>& WindowFrame::Show(const Page& frame, std::span<const PageRect> rects) {
  painted_.clear();
  if (surface_ == nullptr) return painted_;
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return painted_;
  if (whole_) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    PaintRect(frame, kWholePage);
    painted_.assign(1, SDL_Rect{0, 0, surface_->w, surface_->h});
    whole_ = false;
  } else {
    for (const PageRect& rect : rects) PaintRect(frame, rect);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return painted_;
}

void WindowFrame::PaintRect(const Page& frame, const PageRect& rect) {
  const int left = columnStart_[rect.x1];
  const int width = columnStart_[rect.x2 + 1] - left;
  const int top = rowStart_[rect.y1];
  const int height = rowStart_[rect.y2 + 1] - top;
  if (width <= 0 || height <= 0) return;
  for (int y = rect.y1; y <= rect.y2; ++y) {
    const std::uint8_t* source = &frame.pixels[static_cast<std::size_t>(y) * kPageWidth];
    std::uint32_t* out = line_.data();
    for (int x = rect.x1; x <= rect.x2; ++x) {
      const std::uint32_t colour = colours_[source[x] & (kColourCount - 1)];
      for (int column = columnStart_[x]; column < columnStart_[x + 1]; ++column) *out++ = colour;
    }
    for (int row = rowStart_[y]; row < rowStart_[y + 1]; ++row) WriteRow(surface_, row, left, line_.data(), width);
  }
  painted_.push_back({left, top, width, height});
}

}  // namespace pm
