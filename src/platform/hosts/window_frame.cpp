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
  line_.resize(static_cast<std::size_t>(picture_.w));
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

inline bool WindowFrame::Shows(const std::uint8_t* line, int x, std::uint8_t colour) const {
  const int column = columnStart_[x];
  if (columnStart_[x + 1] == column) return true;
  const std::uint8_t* at = line + static_cast<std::ptrdiff_t>(column) * bytesPerPixel_;
  std::uint32_t value = 0;
  // The pixel's bytes as WriteRow stores them: the low bytes of the value,
  // in the machine's order.
  if (bytesPerPixel_ == 4) {
    std::memcpy(&value, at, 4);
  } else {
    std::memcpy(&value, at, static_cast<std::size_t>(bytesPerPixel_));
  }
  return value == colours_[colour & (kColourCount - 1)];
}

void WindowFrame::PutRow(int y, const std::uint8_t* row, int x1, int x2) {
  if (!painting_) return;
  const int top = rowStart_[y];
  const int height = rowStart_[y + 1] - top;
  if (height <= 0) return;  // a row no window row shows
  int first = x1, last = x2;
  if (!whole_) {
    const std::uint8_t* line =
        static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(top) * surface_->pitch;
    while (first <= x2 && Shows(line, first, row[first])) ++first;
    if (first > x2) return;
    while (Shows(line, last, row[last])) --last;
  }
  const int left = columnStart_[first];
  const int width = columnStart_[last + 1] - left;
  std::uint32_t* out = line_.data();
  for (int x = first; x <= last; ++x) {
    const std::uint32_t colour = colours_[row[x] & (kColourCount - 1)];
    for (int column = columnStart_[x]; column < columnStart_[x + 1]; ++column) *out++ = colour;
  }
  for (int windowRow = top; windowRow < top + height; ++windowRow) {
    WriteRow(surface_, windowRow, left, line_.data(), width);
  }
  if (whole_) return;  // all of it is sent
  // Rows in a run join one rectangle; past kMostUnsent, the last takes in
  // the rest.
  constexpr std::size_t kMostUnsent = 32;
  const SDL_Rect painted{left, top, width, height};
  if ((y == lastRow_ + 1 || unsent_.size() >= kMostUnsent) && !unsent_.empty()) {
    SDL_Rect& joined = unsent_.back();
    SDL_UnionRect(&joined, &painted, &joined);
  } else {
    unsent_.push_back(painted);
  }
  lastRow_ = y;
}

}  // namespace pm
