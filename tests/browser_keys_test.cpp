// A browser's keydown events as the PC keystrokes the page types: the
// event's key and code values, with the modifiers held.
#include "platform/hosts/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pm {
namespace {

struct KeyCase {
  const char* key;
  const char* code;
  BrowserModifiers modifiers;
  std::optional<KeyStroke> expected;
};

constexpr BrowserModifiers kCtrl{.ctrl = true}, kAlt{.alt = true}, kShift{.shift = true};

TEST(BrowserKeys, EachKeyDownGivesThePcKeystroke) {
  const KeyCase cases[] = {
      {"a", "KeyA", {}, KeyStroke{'a', 30}},
      {"A", "KeyA", kShift, KeyStroke{'A', 30}},
      {" ", "Space", {}, KeyStroke{' ', 57}},
      {"7", "Digit7", {}, KeyStroke{'7', 8}},
      {"7", "Numpad7", {}, KeyStroke{'7', 8}},  // the keypad with Num Lock on types its digit
      {"Enter", "NumpadEnter", {}, KeyStroke{13, 28}},
      {"Escape", "Escape", {}, KeyStroke{27, 1}},
      {"Backspace", "Backspace", {}, KeyStroke{8, 14}},
      {"Tab", "Tab", kShift, KeyStroke{9, 15}},
      {"F1", "F1", {}, KeyStroke{0, 59}},
      {"F10", "F10", {}, KeyStroke{0, 68}},
      {"F12", "F12", {}, KeyStroke{0, 134}},
      {"ArrowRight", "ArrowRight", {}, KeyStroke{0, 77}},
      {"ArrowUp", "Numpad8", {}, KeyStroke{0, 72}},  // Num Lock off: the keypad is the cursor keys
      {"Delete", "Delete", {}, KeyStroke{0, 83}},
      {"ArrowLeft", "ArrowLeft", kCtrl, KeyStroke{0, 115}},
      {"z", "KeyZ", kCtrl, KeyStroke{26, 44}},
      {"Z", "KeyZ", {.ctrl = true, .shift = true}, KeyStroke{26, 44}},
      {"y", "KeyY", kCtrl, KeyStroke{25, 21}},
      {"x", "KeyX", kAlt, KeyStroke{0, 45}},
      // A layout whose key gives another character still has its letter key.
      {"\xD1\x84", "KeyA", kCtrl, KeyStroke{1, 30}},
      // AltGr is Ctrl and Alt together: the character it types is the key.
      {"@", "KeyQ", {.ctrl = true, .alt = true}, KeyStroke{'@', 3}},
      {"\xC3\xA9", "Quote", {}, KeyStroke{0x82, 0}},  // e acute, code page 437's 130
      {"\xE2\x82\xAC", "KeyE", {}, std::nullopt},     // the euro sign: no code page 437 character
      {"Shift", "ShiftLeft", kShift, std::nullopt},
      {"Dead", "BracketLeft", {}, std::nullopt},
      {"Alt", "AltLeft", kAlt, std::nullopt},
      {"a", "KeyA", {.meta = true}, std::nullopt},
      {"1", "Digit1", kCtrl, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyStrokeOfBrowserKey(c.key, c.code, c.modifiers), c.expected) << c.key << " " << c.code;
  }
}

}  // namespace
}  // namespace pm
