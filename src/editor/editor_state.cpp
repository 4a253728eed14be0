#include "editor/editor_state.h"

namespace pm {

KeyCode KeyCodeOf(const std::string& keyString) {
  if (keyString.empty()) {
    return 0;
  }
  const auto low = static_cast<unsigned char>(keyString[0]);
  const auto high = keyString.size() > 1 ? static_cast<unsigned char>(keyString[1]) : 0;
  return static_cast<KeyCode>(low + 256 * high);
}

KeyCode GetKeyCode(Machine& pc) {
  for (;;) {
    const std::string keyString = pc.PollKey();
    if (!keyString.empty()) {
      return KeyCodeOf(keyString);
    }
  }
}

}  // namespace pm
