#include "mouse/mouse_calls.h"

namespace pm {

namespace {

// Mickeys per 8 pixels on the tablet.
constexpr std::int16_t kTabletMickeysX = 18, kTabletMickeysY = 24;
// The hot spot stays five pixels inside the tablet's border lines, so the
// cell it names is always one of the 40 x 30.
constexpr std::int16_t kTabletMinX = 5, kTabletMaxX = 395;
constexpr std::int16_t kTabletMinY = 5, kTabletMaxY = 295;

}  // namespace

MouseRegisters CallMouse(Machine& pc, std::int16_t ax, std::int16_t bx, std::int16_t cx, std::int16_t dx) {
  MouseRegisters registers{ax, bx, cx, dx};
  pc.MouseCall(registers.ax, registers.bx, registers.cx, registers.dx);
  return registers;
}

void HideMouse(Machine& pc) { CallMouse(pc, mouse_function::kHideCursor); }

void ShowTabletMouse(Machine& pc) {
  CallMouse(pc, mouse_function::kShowCursor);
  CallMouse(pc, mouse_function::kMickeyRatio, 0, kTabletMickeysX, kTabletMickeysY);
  CallMouse(pc, mouse_function::kHorizontalRange, 0, kTabletMinX, kTabletMaxX);
  CallMouse(pc, mouse_function::kVerticalRange, 0, kTabletMinY, kTabletMaxY);
}

}  // namespace pm
