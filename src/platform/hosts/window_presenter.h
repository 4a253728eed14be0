// Frame presentation of the window host: what the window shows of the PC (the
// shown page, the driver's arrow over it, and the close question while it is
// asked), and when a new frame goes out: when the picture changed, at most
// once per display refresh, and whole again when the window system lost it.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/window_frame.h"

namespace pm {

// The window host's milliseconds, from its start.
class WindowClock {
 public:
  std::uint64_t Now() const { return SDL_GetTicks64() - startTicks_; }

 private:
  std::uint64_t startTicks_ = SDL_GetTicks64();
};

class WindowPresenter {
 public:
  // Frames go to `window` at most once per `frameIntervalMs`.
  WindowPresenter(SDL_Window* window, const WindowClock& clock, std::uint64_t frameIntervalMs)
      : window_(window), clock_(clock), frameIntervalMs_(frameIntervalMs) {}

  // The window's surface changed (a resize, full screen): the next frame
  // paints all of it, and goes out at once.
  void SurfaceChanged() { surfaceStale_ = true; }
  // The window system may have lost what the window showed; the surface
  // still holds all of it, and is sent again at once.
  void Exposed() { resendWhole_ = true; }
  // Whether either of those waits for the next frame.
  bool RepaintPending() const { return surfaceStale_ || resendWhole_; }

  // Full screen on the desktop's own mode, or back to the window.
  void ToggleFullScreen();

  // While shown, the close question is drawn over every frame.
  void ShowCloseQuestion(bool shown) { closeQuestionShown_ = shown; }
  // A notice (Host::ShowNotice) over the message line, below the close
  // question; empty for none.
  void ShowNotice(std::string text) { notice_ = std::move(text); }
  bool NoticeShown() const { return !notice_.empty(); }

  // Shows the frame now, whatever the refresh rate.
  void Present(const HostPort& pc);
  // Shows the frame when it is outdated and one is due, or when the window
  // must be repainted.
  void PresentIfDue(const HostPort& pc);

  // When a frame held back by the refresh rate is due; nothing when the
  // window shows the picture as it is (or will be repainted anyway).
  std::optional<std::uint64_t> NextFrameMs(const HostPort& pc);

  // The picture's place in the window.
  SDL_Rect Picture() const { return frame_.Picture(); }

 private:
  // Whether the window shows less than the picture: something composed is
  // not painted yet, or the picture changed since it was composed.
  bool FrameOutdated(const HostPort& pc) const;
  bool FrameDue() const { return clock_.Now() - lastFrameMs_ >= frameIntervalMs_; }
  // Composes into the window's surface the parts of the picture that may
  // have changed since it was last composed (the page's changes since, the
  // arrow where it was and where it is, the question's line when it came or
  // went), painting where they really did; those wait in frame_.Unsent() for
  // the frame that sends them. Nothing else of the page is copied or
  // compared.
  void Compose(const HostPort& pc);

  SDL_Window* window_;
  const WindowClock& clock_;
  std::uint64_t frameIntervalMs_;
  WindowFrame frame_;
  std::vector<PageRect> changed_;               // what Compose composes
  std::array<std::uint8_t, kPageWidth> row_{};  // one row of it
  bool closeQuestionShown_ = false;
  bool closeQuestionInFrame_ = false;
  std::string notice_, noticeInFrame_;
  bool fullScreen_ = false;
  bool surfaceStale_ = true;
  bool resendWhole_ = false;
  // When a frame last went out, and what was last composed.
  std::uint64_t lastFrameMs_ = 0;
  std::uint64_t composedVersion_ = 0;
  bool composedPointer_ = false;
  int composedPointerX_ = -1, composedPointerY_ = -1;
};

}  // namespace pm
