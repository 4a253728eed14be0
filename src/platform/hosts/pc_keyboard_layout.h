// What a US-layout PC keyboard puts into the BIOS buffer for the keys both
// hosts produce: the scan code that goes with a typed character, and the
// keys that have no character of their own.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace pm {

// The scan code of the key that types `code` (with or without Shift) on a US
// layout, or 0 for a character no single key types, as a PC gives for a
// character entered with Alt and the keypad.
std::uint8_t ScanCodeOfCharacter(std::uint8_t code);

// An ordinary key as a PC delivers it: the character and its key's scan code.
inline KeyStroke TypedKey(std::uint8_t code) { return OrdinaryKey(code, ScanCodeOfCharacter(code)); }

// Ctrl with a letter: character 1..26 and the letter's scan code. Alt with a
// letter: an extended key whose scan code is the letter's. Both take 'a'..'z'
// in either case.
KeyStroke ControlLetter(char letter);
KeyStroke AltLetter(char letter);

// The code page 437 key of each character of UTF-8 text (what a window's
// text input or a browser's key event types); characters that code page 437
// lacks, and broken sequences, are dropped.
std::vector<KeyStroke> TypedKeysOfText(std::string_view utf8);

}  // namespace pm
