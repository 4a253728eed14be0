// Keys of the window as the PC's BIOS would buffer them.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/keyboard.h"

namespace pm {

// The keystroke a key press gives by itself: Enter, Escape, Backspace and Tab,
// the cursor and function keys as extended keys, the keypad's cursor keys
// while Num Lock is off, Ctrl and Alt with a letter. Nothing for the keys
// whose character arrives as text input instead, and for keys a PC ignores.
std::optional<KeyStroke> KeyStrokeOfKeyDown(const SDL_KeyboardEvent& key);

// Alt+Enter, which the window keeps for itself to switch full screen.
bool IsFullScreenToggle(const SDL_KeyboardEvent& key);

}  // namespace pm
