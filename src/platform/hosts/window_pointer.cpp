#include "platform/hosts/window_pointer.h"

#include "platform/screen.h"

namespace pm {

std::optional<MouseReport> WindowPointer::ReportAt(int windowX, int windowY, const SDL_Rect& picture) {
  MouseReport report;
  if (picture.w <= 0 || picture.h <= 0) return std::nullopt;
  pointerOverPicture_ = windowX >= picture.x && windowX < picture.x + picture.w && windowY >= picture.y &&
                        windowY < picture.y + picture.h;
  report.windowX = windowX;
  report.windowY = windowY;
  // The page pixel a window pixel shows is the one under its centre.
  report.x = (windowX - picture.x + 0.5) * kPageWidth / picture.w;
  report.y = (windowY - picture.y + 0.5) * kPageHeight / picture.h;
  return report;
}

void WindowPointer::Deliver(const MouseReport& report, HostPort& pc, const SDL_Rect& picture) {
  if (awaitingWarp_) {
    // Reports made before the warp are reckoned from where the pointer
    // was; the warp's own report starts afresh from its target.
    if (report.windowX == warpX_ && report.windowY == warpY_) {
      awaitingWarp_ = false;
      motion_.Restart();
    } else if (++reportsSinceWarp_ > kMostQueuedReports) {
      awaitingWarp_ = false;
    }
  }
  const PointerTarget target = motion_.Follow(report.x, report.y, pc.mouse());
  pc.MovePointer(target.x, target.y);
  if (report.isButton) pc.SetButton(report.button, report.down);
  KeepSystemPointerUnderArrow(pc, report, picture);
}

// While the program shows its arrow, the window has the focus and the
// pointer is over it, the system pointer is put back under the arrow when
// the driver's range held the arrow back (or, moving by motion, when the
// two drifted apart), so the next motion moves the arrow at once, inside
// its range, instead of after the pointer's travel back. Leaving the
// motion mode puts it under the arrow too, so following one to one goes
// on from where the arrow is.
void WindowPointer::KeepSystemPointerUnderArrow(const HostPort& pc, const MouseReport& report,
                                                const SDL_Rect& picture) {
  const MouseDriver& mouse = pc.mouse();
  const bool byMotion = PointerMotion::ByMotion(mouse);
  const bool modeEnded = wasByMotion_ && !byMotion;
  wasByMotion_ = byMotion;
  if (!mouse.PointerShown() || !focused_ || !pointerInWindow_ || awaitingWarp_) return;
  if (!PointerMotion::PartedFromArrow(report.x, report.y, mouse) && !modeEnded) return;
  warpX_ = picture.x + (2 * mouse.X() + 1) * picture.w / (2 * kPageWidth);
  warpY_ = picture.y + (2 * mouse.Y() + 1) * picture.h / (2 * kPageHeight);
  if (warpX_ == report.windowX && warpY_ == report.windowY) return;
  SDL_WarpMouseInWindow(window_, warpX_, warpY_);
  awaitingWarp_ = true;
  reportsSinceWarp_ = 0;
}

void WindowPointer::Entered() {
  pointerInWindow_ = true;
  motion_.Restart();
}

void WindowPointer::Left() {
  pointerOverPicture_ = false;
  pointerInWindow_ = false;
  motion_.Restart();
}

void WindowPointer::FocusLost() {
  focused_ = false;
  motion_.Restart();
}

void WindowPointer::UpdateSystemPointer(const HostPort& pc) {
  const bool hide = pc.mouse().PointerShown() && pointerOverPicture_;
  if (hide == systemPointerHidden_) return;
  SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
  systemPointerHidden_ = hide;
}

}  // namespace pm
