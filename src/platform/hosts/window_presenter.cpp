#include "platform/hosts/window_presenter.h"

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
  if (surfaceStale_ || pc.screen().Version() != shownVersion_ || mouse.PointerShown() != shownPointer_) return true;
  return mouse.PointerShown() && (mouse.X() != shownPointerX_ || mouse.Y() != shownPointerY_);
}

// What the window is to show: the shown page, the driver's arrow over it,
// and the close question while it is asked.
void WindowPresenter::Compose(const HostPort& pc) {
  composed_ = pc.screen().ShownPage();
  OverlayMousePointer(pc.mouse(), composed_);
  if (closeQuestionShown_) OverlayCloseQuestion(composed_);
}

// The frame composed last is what the window shows now.
void WindowPresenter::RecordShown(const HostPort& pc) {
  shownVersion_ = pc.screen().Version();
  shownPointer_ = pc.mouse().PointerShown();
  shownPointerX_ = pc.mouse().X();
  shownPointerY_ = pc.mouse().Y();
}

void WindowPresenter::Present(const HostPort& pc) {
  if (surfaceStale_) {
    frame_.SurfaceChanged(SDL_GetWindowSurface(window_));
    surfaceStale_ = false;
  }
  Compose(pc);
  RecordShown(pc);
  const std::vector<SDL_Rect>& painted = frame_.Show(composed_);
  if (!painted.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, painted.data(), static_cast<int>(painted.size()));
    lastFrameMs_ = clock_.Now();
  } else if (resendWhole_) {
    SDL_UpdateWindowSurface(window_);
  }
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
  if (!frame_.Differs(composed_)) {
    RecordShown(pc);
    return std::nullopt;
  }
  return lastFrameMs_ + frameIntervalMs_;
}

}  // namespace pm
