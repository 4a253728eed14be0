/*
 * Turns reported pointer positions into arrow positions, either directly or by scaled motion.
 * Follow keeps the last position and the unmoved fractions between reports, and drops that
 * reference point when the driver's ratio changes mode.
 */
#include "platform/hosts/pointer_motion.h"

#include <algorithm>
#include <cmath>

namespace pm {

bool PointerMotion::ByMotion(const MouseDriver& driver) {
  return driver.MickeysX() != kOneToOneMickeysX || driver.MickeysY() != kOneToOneMickeysY;
}

bool PointerMotion::PartedFromArrow(double x, double y, const MouseDriver& driver) {
  if (ByMotion(driver)) {
    // Measured from the centre of the arrow's pixel, hence the half.
    return std::abs(x - (driver.X() + 0.5)) > kMostDrift || std::abs(y - (driver.Y() + 0.5)) > kMostDrift;
  }
  // Floor, not a plain cast, puts -0.5 in pixel -1 instead of 0.
  return static_cast<int>(std::floor(x)) != driver.X() || static_cast<int>(std::floor(y)) != driver.Y();
}

PointerTarget PointerMotion::Follow(double x, double y, const MouseDriver& driver) {
  const bool byMotion = ByMotion(driver);
  if (byMotion != byMotion_) {
    byMotion_ = byMotion;
    haveLast_ = false;
  }
  if (!byMotion) return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
  if (!haveLast_) {
    haveLast_ = true;
    lastX_ = x;
    lastY_ = y;
    leftoverX_ = leftoverY_ = 0;
    return {driver.X(), driver.Y()};
  }
  // A ratio of 0 would be an endless move; the driver never asks for one.
  const double dx = (x - lastX_) * kOneToOneMickeysX / std::max(1, driver.MickeysX()) + leftoverX_;
  const double dy = (y - lastY_) * kOneToOneMickeysY / std::max(1, driver.MickeysY()) + leftoverY_;
  lastX_ = x;
  lastY_ = y;
  // At ratio 24, 5 pixels give 3.75: the arrow moves 3 and 0.75 is carried. One more pixel gives
  // 1.5, so slow motion is not lost.
  const double wholeX = std::trunc(dx), wholeY = std::trunc(dy);
  leftoverX_ = dx - wholeX;
  leftoverY_ = dy - wholeY;
  return {driver.X() + static_cast<int>(wholeX), driver.Y() + static_cast<int>(wholeY)};
}

}  // namespace pm
