#include "platform/hosts/browser_keys.h"

#include <vector>

#include "platform/hosts/pc_keyboard_layout.h"

namespace pm {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
};

// The keypad with Num Lock off names its keys as the cursor keys, so it
// needs no table of its own.
constexpr NamedKey kExtendedKeys[] = {
    {"ArrowUp", scan::kUp}, {"ArrowDown", scan::kDown}, {"ArrowLeft", scan::kLeft}, {"ArrowRight", scan::kRight},
    {"Home", scan::kHome},  {"End", scan::kEnd},        {"PageUp", scan::kPgUp},    {"PageDown", scan::kPgDn},
    {"Insert", scan::kIns}, {"Delete", scan::kDel},     {"F1", scan::kF1},          {"F2", scan::kF2},
    {"F3", scan::kF3},      {"F4", scan::kF4},          {"F5", scan::kF5},          {"F6", scan::kF6},
    {"F7", scan::kF7},      {"F8", scan::kF8},          {"F9", scan::kF9},          {"F10", scan::kF10},
    {"F11", scan::kF11},    {"F12", scan::kF12},
};

// With Ctrl held the arrows give the PC's own codes for Ctrl and an arrow.
constexpr NamedKey kCtrlArrows[] = {{"ArrowLeft", 115}, {"ArrowRight", 116}, {"ArrowUp", 141}, {"ArrowDown", 145}};

constexpr NamedKey kControlCharacters[] = {
    {"Enter", character::kEnter},
    {"Escape", character::kEscape},
    {"Backspace", character::kBackspace},
    {"Tab", character::kTab},
};

std::optional<std::uint8_t> Find(const NamedKey* begin, const NamedKey* end, std::string_view name) {
  for (const NamedKey* key = begin; key != end; ++key) {
    if (key->name == name) return key->scan;
  }
  return std::nullopt;
}

template <std::size_t kCount>
std::optional<std::uint8_t> Find(const NamedKey (&table)[kCount], std::string_view name) {
  return Find(table, table + kCount, name);
}

// The letter of a letter key: from its key value when that is a plain
// letter, else from the physical key ("KeyQ"), which a layout that types
// other letters still names.
std::optional<char> LetterOf(std::string_view key, std::string_view code) {
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) return key[0];
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3];
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> KeyStrokeOfBrowserKey(std::string_view key, std::string_view code,
                                               BrowserModifiers modifiers) {
  if (modifiers.meta) return std::nullopt;
  if (const auto character = Find(kControlCharacters, key)) return TypedKey(*character);
  // AltGr arrives as Ctrl and Alt together; what it types is a character.
  const bool ctrl = modifiers.ctrl && !modifiers.alt;
  const bool alt = modifiers.alt && !modifiers.ctrl;
  if (ctrl) {
    if (const auto scanCode = Find(kCtrlArrows, key)) return ExtendedKey(*scanCode);
  }
  if (const auto scanCode = Find(kExtendedKeys, key)) return ExtendedKey(*scanCode);
  if (ctrl || alt) {
    if (const auto letter = LetterOf(key, code)) return ctrl ? ControlLetter(*letter) : AltLetter(*letter);
    return std::nullopt;
  }
  // A named key ("Shift", "Dead", "CapsLock") is longer than the one
  // character it would be as text; a character is at most four UTF-8 bytes.
  if (key.empty() || key.size() > 4) return std::nullopt;
  const std::vector<KeyStroke> typed = TypedKeysOfText(key);
  if (typed.size() != 1) return std::nullopt;
  return typed.front();
}

}  // namespace pm
