// The system's pointer in the window and the mouse driver's arrow it moves:
// window positions as page pixels, the arrow following them (PointerMotion),
// the system pointer warped back under the arrow when the two part, and the
// system pointer hidden over the picture while the driver shows its own.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>

#include "platform/host.h"
#include "platform/hosts/input_queue.h"
#include "platform/hosts/pointer_motion.h"

namespace pm {

class WindowPointer {
 public:
  explicit WindowPointer(SDL_Window* window) : window_(window) {}

  // A window position as a report in page pixels, possibly beyond the page's
  // edges, for the picture at `picture`; nothing before the picture has a
  // place in the window. Notes whether the position is over the picture.
  std::optional<MouseReport> ReportAt(int windowX, int windowY, const SDL_Rect& picture);

  // Gives the driver a report: moves the arrow, sets the button, and puts
  // the system pointer back under the arrow where it has to be.
  void Deliver(const MouseReport& report, HostPort& pc, const SDL_Rect& picture);

  // The system pointer entered or left the window; the window gained or lost
  // the keyboard focus.
  void Entered();
  void Left();
  void FocusGained() { focused_ = true; }
  void FocusLost();

  // The system's pointer would hide the driver's own arrow: it is hidden
  // over the picture while the driver shows its pointer.
  void UpdateSystemPointer(const HostPort& pc);

 private:
  void KeepSystemPointerUnderArrow(const HostPort& pc, const MouseReport& report, const SDL_Rect& picture);

  SDL_Window* window_;
  PointerMotion motion_;
  bool pointerOverPicture_ = false;
  bool systemPointerHidden_ = false;
  bool pointerInWindow_ = false;
  bool focused_ = false;
  bool wasByMotion_ = false;
  // A warp the system has not yet reported back: where to, and how many
  // reports have come since.
  bool awaitingWarp_ = false;
  int warpX_ = 0, warpY_ = 0;
  std::size_t reportsSinceWarp_ = 0;
};

}  // namespace pm
