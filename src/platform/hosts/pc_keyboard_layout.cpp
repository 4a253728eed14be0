#include "platform/hosts/pc_keyboard_layout.h"

#include <array>
#include <string_view>

namespace pm {
namespace {

// Each row of keys with its first scan code, unshifted and shifted.
struct KeyRow {
  std::uint8_t firstScan;
  std::string_view plain;
  std::string_view shifted;
};

constexpr KeyRow kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

constexpr std::array<std::uint8_t, 128> BuildTable() {
  std::array<std::uint8_t, 128> table{};
  for (const KeyRow& row : kRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      const auto scan = static_cast<std::uint8_t>(row.firstScan + i);
      table[static_cast<std::uint8_t>(row.plain[i])] = scan;
      table[static_cast<std::uint8_t>(row.shifted[i])] = scan;
    }
  }
  table[character::kSpace] = scan::kSpace;
  table[character::kEnter] = scan::kEnter;
  table[character::kEscape] = scan::kEscape;
  table[character::kBackspace] = scan::kBackspace;
  table[character::kTab] = scan::kTab;
  return table;
}

constexpr std::array<std::uint8_t, 128> kScanOfCharacter = BuildTable();

char LowerLetter(char letter) {
  return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
}

}  // namespace

std::uint8_t ScanCodeOfCharacter(std::uint8_t code) {
  return code < kScanOfCharacter.size() ? kScanOfCharacter[code] : 0;
}

KeyStroke ControlLetter(char letter) {
  const char lower = LowerLetter(letter);
  return OrdinaryKey(static_cast<std::uint8_t>(lower - 'a' + 1), ScanCodeOfCharacter(static_cast<std::uint8_t>(lower)));
}

KeyStroke AltLetter(char letter) {
  return ExtendedKey(ScanCodeOfCharacter(static_cast<std::uint8_t>(LowerLetter(letter))));
}

}  // namespace pm
