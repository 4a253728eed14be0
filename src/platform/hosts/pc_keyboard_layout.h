// What a US-layout PC keyboard puts into the BIOS buffer for the keys both
// hosts produce: the scan code that goes with a typed character, and the
// keys that have no character of their own.
#pragma once

#include <cstdint>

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

}  // namespace pm
