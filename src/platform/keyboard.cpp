#include "platform/keyboard.h"

namespace pm {

KeyStroke OrdinaryKey(std::uint8_t charCode, std::uint8_t scanCode) { return KeyStroke{charCode, scanCode}; }

KeyStroke ExtendedKey(std::uint8_t scanCode) { return KeyStroke{0, scanCode}; }

void Keyboard::Push(KeyStroke key) {
  // The count grows even for a dropped key: a wait that sees it change knows a
  // key was pressed, whether or not the buffer had room.
  ++pushCount_;
  if (count_ < kCapacity) buffer_[(first_ + count_++) % kCapacity] = key;
}

std::optional<KeyStroke> Keyboard::Take() {
  if (count_ == 0) return std::nullopt;
  const KeyStroke key = buffer_[first_];
  first_ = (first_ + 1) % kCapacity;
  --count_;
  return key;
}

std::string KeyString(const std::optional<KeyStroke>& key) {
  if (!key) return {};
  if (key->charCode != 0) return std::string(1, static_cast<char>(key->charCode));
  return std::string{'\0', static_cast<char>(key->scanCode)};
}

}  // namespace pm
