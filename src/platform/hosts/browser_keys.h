// A browser's key presses as PC keystrokes. The page hands over what each
// keydown event says (its `key` and `code` and the modifiers held), and this
// turns it into what a PC's BIOS would buffer, through the same keyboard
// layout as the window: Enter, Esc, Backspace and Tab, the cursor and
// function keys as extended keys, Ctrl and Alt with a letter, and any other
// character through code page 437. No browser is needed to use it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace pm {

struct BrowserModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
};

// The keystroke of one keydown: `key` is the event's key value ("a", "A",
// "F10", "ArrowLeft", "Enter", "Dead"), `code` its physical key ("KeyA",
// "Numpad8"). Nothing for a key a PC would not buffer: a modifier alone, a
// dead key, a character code page 437 lacks, anything with the system key
// (meta) held.
std::optional<KeyStroke> KeyStrokeOfBrowserKey(std::string_view key, std::string_view code, BrowserModifiers modifiers);

}  // namespace pm
