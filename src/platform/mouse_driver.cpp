#include "platform/mouse_driver.h"

#include <algorithm>

namespace pm {
namespace {

using namespace mouse_function;

// Function 0's answer: AX = 0xFFFF (driver present), BX = number of buttons.
constexpr std::int16_t kDriverPresent = -1;
constexpr std::int16_t kButtonCount = 2;

constexpr int kPageRight = 639, kPageBottom = 349;
constexpr int kDefaultMickeysX = 8, kDefaultMickeysY = 16;

bool ValidButton(int button) { return button == 0 || button == 1; }

}  // namespace

MouseDriver::MouseDriver(bool installed) : installed_(installed) { Reset(); }

void MouseDriver::Reset() {
  showCounter_ = -1;
  minX_ = 0;
  maxX_ = kPageRight;
  minY_ = 0;
  maxY_ = kPageBottom;
  x_ = (kPageRight + 1) / 2;
  y_ = (kPageBottom + 1) / 2;
  mickeysX_ = kDefaultMickeysX;
  mickeysY_ = kDefaultMickeysY;
  presses_ = {};
  releases_ = {};
  lastPress_.fill(Point{x_, y_});
  lastRelease_.fill(Point{x_, y_});
  // held_ is left alone: a reset does not lift a finger off the button.
}

int MouseDriver::HeldMask() const { return (held_[0] ? 1 : 0) | (held_[1] ? 2 : 0); }

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
}

void MouseDriver::SetButton(MouseButton button, bool down) {
  const int index = static_cast<int>(button);
  if (down == held_[index]) return;
  held_[index] = down;
  (down ? presses_ : releases_)[index] += 1;
  (down ? lastPress_ : lastRelease_)[index] = Point{x_, y_};
}

void MouseDriver::Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  if (!installed_) {
    // Without a driver the interrupt vector points at a bare return; the
    // only answer anyone relies on is that function 0 leaves AX zero.
    if (ax == kReset) ax = 0;
    return;
  }
  switch (ax) {
    case kReset:
      Reset();
      ax = kDriverPresent;
      bx = kButtonCount;
      break;
    case kShowCursor:
      if (showCounter_ < 0) ++showCounter_;
      break;
    case kHideCursor:
      --showCounter_;
      break;
    case kPositionAndButtons:
      bx = static_cast<std::int16_t>(HeldMask());
      cx = static_cast<std::int16_t>(x_);
      dx = static_cast<std::int16_t>(y_);
      break;
    case kPressData:
    case kReleaseData: {
      // The count answered is the one gathered since the last request for the
      // same button and kind, so each request starts a new count.
      const bool pressData = ax == kPressData;
      const int button = bx;
      ax = static_cast<std::int16_t>(HeldMask());
      Point at{x_, y_};
      if (ValidButton(button)) {
        int& count = pressData ? presses_[button] : releases_[button];
        bx = static_cast<std::int16_t>(count);
        count = 0;
        at = pressData ? lastPress_[button] : lastRelease_[button];
      } else {
        bx = 0;
      }
      cx = static_cast<std::int16_t>(at.x);
      dx = static_cast<std::int16_t>(at.y);
      break;
    }
    case kHorizontalRange:
      minX_ = std::min(cx, dx);
      maxX_ = std::max(cx, dx);
      Clamp();
      break;
    case kVerticalRange:
      minY_ = std::min(cx, dx);
      maxY_ = std::max(cx, dx);
      Clamp();
      break;
    case kMickeyRatio:
      mickeysX_ = cx;
      mickeysY_ = dx;
      break;
    default:
      break;
  }
}

}  // namespace pm
