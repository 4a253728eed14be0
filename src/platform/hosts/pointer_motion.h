// How the system's pointer moves the mouse driver's arrow in a window or a
// browser page. While
// the driver's mickey ratio is the tablet's (18 by 24 mickeys per 8 pixels)
// the arrow follows the system pointer one to one. With any other ratio (the
// colour choice's 24 by 30) it moves by the system pointer's motion at that
// ratio, from wherever the driver has it, so the arrow answers the first bit
// of motion inside its range instead of waiting for the system pointer to
// reach the range. The driver clamps both to its ranges. No SDL and no
// browser here: a host gives positions in page pixels and does any warping.
#pragma once

#include "platform/mouse_driver.h"

namespace pm {

// The ratio at which the arrow follows the system pointer one to one.
constexpr int kOneToOneMickeysX = 18, kOneToOneMickeysY = 24;

struct PointerTarget {
  int x = 0, y = 0;
};

class PointerMotion {
 public:
  // Whether `driver`'s ratio makes the arrow move by motion rather than
  // follow the system pointer.
  static bool ByMotion(const MouseDriver& driver);

  // The system pointer was reported at page position (x, y), possibly
  // beyond the page. Returns where the driver is asked to put its arrow. In
  // motion mode the first report after a Restart only sets where motion is
  // reckoned from.
  PointerTarget Follow(double x, double y, const MouseDriver& driver);

  // Whether the system pointer at page position (x, y) has parted from the
  // driver's arrow, so a host puts it back under the arrow: following one to
  // one, the driver's range held the arrow back; moving by motion, the two
  // drifted more than kMostDrift page pixels apart (so the pointer cannot
  // leave the window while the arrow stays).
  static bool PartedFromArrow(double x, double y, const MouseDriver& driver);
  static constexpr double kMostDrift = 16;

  // Motion is reckoned afresh from the next report: the system pointer was
  // warped, left the window, or the mode changed.
  void Restart() { haveLast_ = false; }

 private:
  bool haveLast_ = false;
  bool byMotion_ = false;
  double lastX_ = 0, lastY_ = 0;
  double leftoverX_ = 0, leftoverY_ = 0;  // fractions of a pixel not yet moved
};

}  // namespace pm
