/*
 * Builds keystrokes and spells them as strings, a zero character code selecting the two-byte form.
 */
#include "platform/keyboard.h"

namespace pm {

KeyStroke OrdinaryKey(std::uint8_t charCode, std::uint8_t scanCode) { return KeyStroke{charCode, scanCode}; }

KeyStroke ExtendedKey(std::uint8_t scanCode) { return KeyStroke{0, scanCode}; }

std::string KeyString(const std::optional<KeyStroke>& key) {
  if (!key) return {};
  if (key->charCode != 0) return std::string(1, static_cast<char>(key->charCode));
  // The braced list keeps the zero byte: Up gives 0, 72.
  return std::string{'\0', static_cast<char>(key->scanCode)};
}

}  // namespace pm
