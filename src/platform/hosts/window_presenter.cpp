#include "platform/hosts/window_presenter.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/hosts/close_question.h"
#include "platform/mouse_pointer.h"

namespace pm {

void WindowPresenter::ToggleFullScreen() {
  fullScreen_ = !fullScreen_;
  SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  surfaceStale_ = true;
}

bool WindowPresenter::FrameOutdated(const HostPort& pc) const {
  const MouseDriver& mouse = pc.mouse();
  if (frame_.HasUnsent() || surfaceStale_ || closeQuestionShown_ != closeQuestionInFrame_ ||
      notice_ != noticeInFrame_ || pc.screen().Version() != composedVersion_ ||
      mouse.PointerShown() != composedPointer_) {
    return true;
  }
  return mouse.PointerShown() && (mouse.X() != composedPointerX_ || mouse.Y() != composedPointerY_);
}

namespace {

constexpr std::size_t kMostComposedRects = 16;

bool Touch(const PageRect& a, const PageRect& b) {
  return a.x1 <= b.x2 + 1 && b.x1 <= a.x2 + 1 && a.y1 <= b.y2 + 1 && b.y1 <= a.y2 + 1;
}

PageRect Union(const PageRect& a, const PageRect& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

PageRect OnPage(const PageRect& rect) {
  return {std::max(rect.x1, 0), std::max(rect.y1, 0), std::min(rect.x2, kPageWidth - 1),
          std::min(rect.y2, kPageHeight - 1)};
}

// Joins rectangles that overlap or touch, so no pixel is composed twice;
// past kMostComposedRects, one rectangle around them all.
void Join(std::vector<PageRect>& rects) {
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (!Touch(rects[i], rects[j])) continue;
        rects[i] = Union(rects[i], rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        break;
      }
    }
  }
  if (rects.size() > kMostComposedRects) {
    PageRect around = rects.front();
    for (const PageRect& rect : rects) around = Union(around, rect);
    rects.assign(1, around);
  }
}

}  // namespace

void WindowPresenter::Compose(const HostPort& pc) {
  const MouseDriver& mouse = pc.mouse();
  changed_.clear();
  if (frame_.WholeDue() || !pc.screen().ChangesSince(composedVersion_, changed_)) {
    changed_.assign(1, kWholePage);
  } else {
    const bool pointer = mouse.PointerShown();
    if (pointer != composedPointer_ ||
        (pointer && (mouse.X() != composedPointerX_ || mouse.Y() != composedPointerY_))) {
      if (composedPointer_) changed_.push_back(OnPage(MousePointerRect(composedPointerX_, composedPointerY_)));
      if (pointer) changed_.push_back(OnPage(MousePointerRect(mouse.X(), mouse.Y())));
    }
    if (closeQuestionShown_ != closeQuestionInFrame_ || notice_ != noticeInFrame_) {
      changed_.push_back(CloseQuestionRect());
    }
    changed_.erase(std::remove_if(changed_.begin(), changed_.end(),
                                  [](const PageRect& rect) { return rect.x1 > rect.x2 || rect.y1 > rect.y2; }),
                   changed_.end());
    Join(changed_);
  }
  // Row by row: the page, then the arrow and the line over it wherever they
  // are (where nothing under them was composed anew they are what the window
  // holds already), put into the window's surface where it differs.
  if (frame_.Begin()) {
    const Page& page = pc.screen().ShownPage();
    const std::string_view line = closeQuestionShown_ ? kCloseQuestion : std::string_view(notice_);
    for (const PageRect& rect : changed_) {
      const auto width = static_cast<std::size_t>(rect.x2 - rect.x1 + 1);
      for (int y = rect.y1; y <= rect.y2; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kPageWidth + static_cast<std::size_t>(rect.x1);
        std::memcpy(&row_[static_cast<std::size_t>(rect.x1)], &page.pixels[at], width);
        OverlayMousePointerRow(mouse, y, row_.data());
        if (!line.empty()) OverlayMessageLineRow(line, y, row_.data());
        frame_.PutRow(y, row_.data(), rect.x1, rect.x2);
      }
    }
    frame_.End();
  }
  composedVersion_ = pc.screen().Version();
  composedPointer_ = mouse.PointerShown();
  composedPointerX_ = mouse.X();
  composedPointerY_ = mouse.Y();
  closeQuestionInFrame_ = closeQuestionShown_;
  noticeInFrame_ = notice_;
}

void WindowPresenter::Present(const HostPort& pc) {
  if (surfaceStale_) {
    frame_.SurfaceChanged(SDL_GetWindowSurface(window_));
    surfaceStale_ = false;
  }
  Compose(pc);
  std::vector<SDL_Rect>& painted = frame_.Unsent();
  if (resendWhole_) {
    // The window system lost what the window showed: all of the surface
    // goes again, what was just painted with it.
    SDL_UpdateWindowSurface(window_);
  } else if (!painted.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, painted.data(), static_cast<int>(painted.size()));
  }
  if (!painted.empty()) lastFrameMs_ = clock_.Now();
  painted.clear();
  resendWhole_ = false;
}

void WindowPresenter::PresentIfDue(const HostPort& pc) {
  if ((FrameOutdated(pc) && FrameDue()) || resendWhole_) Present(pc);
}

std::optional<std::uint64_t> WindowPresenter::NextFrameMs(const HostPort& pc) {
  if (!FrameOutdated(pc) || surfaceStale_) return std::nullopt;
  // A loop that redraws the same pixels (the painting loop on one cell)
  // changes the page's version but not the picture: nothing to wait for.
  Compose(pc);
  if (!frame_.HasUnsent() && !frame_.WholeDue()) return std::nullopt;
  return lastFrameMs_ + frameIntervalMs_;
}

}  // namespace pm
