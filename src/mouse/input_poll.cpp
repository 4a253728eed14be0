#include "mouse/input_poll.h"

#include "mouse/mouse_calls.h"

namespace pm {

void PollInput(Machine& pc, int mouseEnabled, std::int16_t& charCode, std::int16_t& scanCode, std::int16_t& leftPresses,
               std::int16_t& rightPresses) {
  // The mouse screens compare scan codes, which PollKey's key string would
  // hide for ordinary keys; so the poll reads the BIOS buffer itself.
  if (const auto keystroke = pc.PollBiosKey()) {
    charCode = keystroke->charCode;
    scanCode = keystroke->scanCode;
  } else {
    charCode = 0;
    scanCode = 0;
  }
  if (mouseEnabled == 0) {
    leftPresses = 0;
    rightPresses = 0;
    return;
  }
  leftPresses = CallMouse(pc, mouse_function::kPressData, kLeftButton).bx;
  rightPresses = CallMouse(pc, mouse_function::kPressData, kRightButton).bx;
}

}  // namespace pm
