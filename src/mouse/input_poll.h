// The non-blocking input poll of the mouse screens: one keystroke straight
// from the BIOS keyboard buffer and the press counts of both buttons.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace pm {

// Takes the waiting keystroke, if any: charCode is its character byte (0 for
// an extended key) and scanCode its scan code; both are 0 when no key waits.
// With mouseEnabled non-zero, leftPresses and rightPresses are the presses of
// each button since the previous request for that button (function 5 with
// BX = 0, then BX = 1), which restarts the driver's count; with mouseEnabled
// 0 both are 0 and the driver is not called. Never waits.
void PollInput(Machine& pc, int mouseEnabled, std::int16_t& charCode, std::int16_t& scanCode, std::int16_t& leftPresses,
               std::int16_t& rightPresses);

}  // namespace pm
