// The BIOS keyboard buffer: keystrokes wait here, each as a character byte and
// a scan code, until the program takes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pm {

// Scan codes of the keys the editor and the scripted run name.
namespace scan {
constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67,
                       kF10 = 68, kF11 = 133, kF12 = 134;
constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81,
                       kIns = 82, kDel = 83;
constexpr std::uint8_t kEscape = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
}  // namespace scan

// Character codes of the ordinary keys that have no printable character of
// their own (and of Space). The editor's key codes, the field editor's exit
// keys, the close question and both hosts take them from here.
namespace character {
constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
}  // namespace character

// A character code of 0 marks an extended key (function keys, arrows, Alt
// combinations), whose meaning is in the scan code alone.
struct KeyStroke {
  std::uint8_t charCode = 0;
  std::uint8_t scanCode = 0;
  bool operator==(const KeyStroke&) const = default;
};

// An ordinary key with its character code; the scan code is informative only.
KeyStroke OrdinaryKey(std::uint8_t charCode, std::uint8_t scanCode = 0);
KeyStroke ExtendedKey(std::uint8_t scanCode);

class Keyboard {
 public:
  // A PC's buffer holds 15 keystrokes; further ones are dropped (the PC beeps,
  // we do not).
  static constexpr std::size_t kCapacity = 15;

  // Inline, with the ring's index a mask: a long scripted run pushes and
  // takes millions of keys.
  void Push(KeyStroke key) {
    // The count grows even for a dropped key: a wait that sees it change knows
    // a key was pressed, whether or not the buffer had room.
    ++pushCount_;
    if (count_ < kCapacity) buffer_[(first_ + count_++) & kRingMask] = key;
  }
  bool Waiting() const { return count_ != 0; }
  bool Full() const { return count_ >= kCapacity; }
  std::optional<KeyStroke> Take() {
    if (count_ == 0) return std::nullopt;
    const KeyStroke key = buffer_[first_];
    first_ = (first_ + 1) & kRingMask;
    --count_;
    return key;
  }
  void Flush() { count_ = 0; }
  // Counts every keystroke ever pushed, so a wait can tell a new key from one
  // that was already there.
  std::uint64_t PushCount() const { return pushCount_; }

 private:
  // A ring: the oldest key at first_, count_ keys in all. It has a slot more
  // than the buffer holds, so that its size is a power of two.
  static constexpr std::size_t kRingSize = 16;
  static constexpr std::size_t kRingMask = kRingSize - 1;
  static_assert(kRingSize > kCapacity && (kRingSize & kRingMask) == 0);
  std::array<KeyStroke, kRingSize> buffer_{};
  std::size_t first_ = 0, count_ = 0;
  std::uint64_t pushCount_ = 0;
};

// The key string of BASIC's INKEY$: "" for none, one byte for an ordinary
// key, a zero byte and the scan code for an extended one.
std::string KeyString(const std::optional<KeyStroke>& key);

}  // namespace pm
