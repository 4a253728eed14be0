// The mouse driver requests that the mouse drawing mode and its colour choice
// share. Every request goes through Machine::MouseCall, as interrupt 0x33.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace pm {

// BX of a press-data request: which button's count to return (and restart).
constexpr std::int16_t kLeftButton = 0;
constexpr std::int16_t kRightButton = 1;

// The four registers as the driver hands them back.
struct MouseRegisters {
  std::int16_t ax = 0;
  std::int16_t bx = 0;
  std::int16_t cx = 0;
  std::int16_t dx = 0;
};

MouseRegisters CallMouse(Machine& pc, std::int16_t ax, std::int16_t bx = 0, std::int16_t cx = 0, std::int16_t dx = 0);

// Function 2. Shows and hides nest in the driver, so every hide is paired with
// a show before the mode polls again.
void HideMouse(Machine& pc);

// Shows the pointer over the drawing tablet: show, then the tablet's mickey
// ratio and the ranges that keep the hot spot on the tablet (x 5..395,
// y 5..295), in that order. Every show applies ratio and ranges again, since
// the colour choice sets its own in between.
void ShowTabletMouse(Machine& pc);

}  // namespace pm
