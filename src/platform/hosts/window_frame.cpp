#include "platform/hosts/window_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/hosts/png_writer.h"

namespace pm {
namespace {

// A surface pixel as SDL keeps it: 1, 2 and 4 bytes as a number of that
// size, 3 bytes lowest first on a little-endian machine, highest first on a
// big-endian one; the value is what SDL_MapRGB gives.
template <int kBytes>
std::uint32_t LoadPixel(const std::uint8_t* at) {
  if constexpr (kBytes == 4) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
  } else if constexpr (kBytes == 2) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, 2);
    return value;
  } else if constexpr (kBytes == 3) {
    if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
      return static_cast<std::uint32_t>(at[0] | (at[1] << 8) | (at[2] << 16));
    } else {
      return static_cast<std::uint32_t>((at[0] << 16) | (at[1] << 8) | at[2]);
    }
  } else {
    return *at;
  }
}

template <int kBytes>
void StorePixel(std::uint8_t* at, std::uint32_t value) {
  if constexpr (kBytes == 4) {
    std::memcpy(at, &value, 4);
  } else if constexpr (kBytes == 2) {
    const auto narrow = static_cast<std::uint16_t>(value);
    std::memcpy(at, &narrow, 2);
  } else if constexpr (kBytes == 3) {
    const int low = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0 : 2;
    at[low] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2 - low] = static_cast<std::uint8_t>(value >> 16);
  } else {
    *at = static_cast<std::uint8_t>(value);
  }
}

// Calls `work` with the surface's bytes per pixel as a constant, so the
// loops over a row's pixels know their step.
template <typename Work>
void WithPixelBytes(int bytes, Work&& work) {
  switch (bytes) {
    case 4:
      work(std::integral_constant<int, 4>{});
      break;
    case 3:
      work(std::integral_constant<int, 3>{});
      break;
    case 2:
      work(std::integral_constant<int, 2>{});
      break;
    default:
      work(std::integral_constant<int, 1>{});
      break;
  }
}

}  // namespace

void WindowFrame::SurfaceChanged(SDL_Surface* surface) {
  surface_ = surface;
  whole_ = true;
  if (surface_ == nullptr) return;
  bytesPerPixel_ = surface_->format->BytesPerPixel;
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
}

bool WindowFrame::Begin() {
  if (surface_ == nullptr) return false;
  if (whole_) {
    // Black where the picture leaves bars; the rows put cover the rest.
    const Uint32 black = SDL_MapRGB(surface_->format, 0, 0, 0);
    const int right = picture_.x + picture_.w, bottom = picture_.y + picture_.h;
    const SDL_Rect bars[] = {{0, 0, surface_->w, picture_.y},
                             {0, bottom, surface_->w, surface_->h - bottom},
                             {0, picture_.y, picture_.x, picture_.h},
                             {right, picture_.y, surface_->w - right, picture_.h}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface_, &bar, black);
    }
  }
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  if (whole_) unsent_.assign(1, SDL_Rect{0, 0, surface_->w, surface_->h});
  painting_ = true;
  lastRow_ = -2;
  return true;
}

void WindowFrame::End() {
  if (!painting_) return;
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  painting_ = false;
  whole_ = false;
}

template <int kBytes>
int WindowFrame::Differing(const std::uint8_t* line, const std::uint8_t* row, int from, int to, int step) const {
  for (int x = from; x != to + step; x += step) {
    const int column = columnStart_[x];
    if (columnStart_[x + 1] == column) continue;  // a page pixel no window pixel shows
    if (LoadPixel<kBytes>(line + static_cast<std::ptrdiff_t>(column) * kBytes) !=
        colours_[row[x] & (kColourCount - 1)]) {
      return x;
    }
  }
  return to + step;
}

void WindowFrame::PutRow(int y, const std::uint8_t* row, int x1, int x2) {
  if (!painting_) return;
  const int top = rowStart_[y];
  const int height = rowStart_[y + 1] - top;
  if (height <= 0) return;  // a row no window row shows
  auto* line = static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(top) * surface_->pitch;
  int left = 0, width = 0;
  WithPixelBytes(bytesPerPixel_, [&](auto bytes) {
    constexpr int kBytes = decltype(bytes)::value;
    int first = x1, last = x2;
    if (!whole_) {
      first = Differing<kBytes>(line, row, x1, x2, 1);
      if (first > x2) return;
      last = Differing<kBytes>(line, row, x2, first, -1);
    }
    left = columnStart_[first];
    width = columnStart_[last + 1] - left;
    // The first window row of the page row, then copies of it below.
    std::uint8_t* const painted = line + static_cast<std::ptrdiff_t>(left) * kBytes;
    std::uint8_t* out = painted;
    for (int x = first; x <= last; ++x) {
      const std::uint32_t colour = colours_[row[x] & (kColourCount - 1)];
      for (int column = columnStart_[x]; column < columnStart_[x + 1]; ++column, out += kBytes) {
        StorePixel<kBytes>(out, colour);
      }
    }
    const auto bytesWide = static_cast<std::size_t>(width) * kBytes;
    for (int below = 1; below < height; ++below) {
      std::memcpy(painted + static_cast<std::ptrdiff_t>(below) * surface_->pitch, painted, bytesWide);
    }
  });
  if (whole_ || width <= 0) return;  // all of it is sent, or nothing differed
  // Rows in a run join one rectangle; past kMostUnsent, the last takes in
  // the rest.
  constexpr std::size_t kMostUnsent = 32;
  if ((y == lastRow_ + 1 || unsent_.size() >= kMostUnsent) && !unsent_.empty()) {
    SDL_Rect& joined = unsent_.back();
    const int right = std::max(joined.x + joined.w, left + width);
    const int bottom = std::max(joined.y + joined.h, top + height);
    joined.x = std::min(joined.x, left);
    joined.y = std::min(joined.y, top);
    joined.w = right - joined.x;
    joined.h = bottom - joined.y;
  } else {
    unsent_.push_back(SDL_Rect{left, top, width, height});
  }
  lastRow_ = y;
}

}  // namespace pm
