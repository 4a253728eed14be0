#include "editor/editor_state.h"

#include <optional>

namespace pm {

KeyCode KeyCodeOf(const std::string& keyString) {
  if (keyString.empty()) {
    return 0;
  }
  const auto low = static_cast<unsigned char>(keyString[0]);
  const auto high = keyString.size() > 1 ? static_cast<unsigned char>(keyString[1]) : 0;
  return static_cast<KeyCode>(low + 256 * high);
}

KeyCode KeyCodeOf(KeyStroke key) { return key.charCode != 0 ? key.charCode : static_cast<KeyCode>(256 * key.scanCode); }

KeyCode GetKeyCode(Machine& pc) {
  // The keystroke itself, not its key string: the main loop asks for a key
  // millions of times in a long scripted run.
  for (;;) {
    if (const std::optional<KeyStroke> key = pc.PollBiosKey()) {
      return KeyCodeOf(*key);
    }
  }
}

}  // namespace pm
