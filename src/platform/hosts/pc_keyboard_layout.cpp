/*
 * Turns characters into the keystrokes of a US keyboard. The rows of keys are inverted at compile
 * time into a table from ASCII character to scan code, which the Ctrl, Alt and typed-key functions
 * look up. For text, TypedKeysOfText decodes UTF-8 a character at a time, converts it to code page
 * 437 and pairs it with its scan code.
 */
#include "platform/hosts/pc_keyboard_layout.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/code_page_437.h"

namespace pm {
namespace {

// Each row of keys with its first scan code, unshifted and shifted.
struct KeyRow {
  std::uint8_t firstScan;
  std::string_view plain;
  std::string_view shifted;
};

// Scan codes run on without a gap along a row, so 'e', third in the row from 16, has 18. Both
// strings of a row must be equally long, as one index walks them.
constexpr KeyRow kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Entries that nothing fills stay 0, the answer for a character without a key.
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

// Decodes one UTF-8 character and moves past it; broken sequences give
// nothing.
std::optional<char32_t> TakeCharacter(const unsigned char*& bytes, const unsigned char* end) {
  char32_t point = *bytes;
  int extra = 0;
  if (point >= 0xF0) {
    point &= 0x07;
    extra = 3;
  } else if (point >= 0xE0) {
    point &= 0x0F;
    extra = 2;
  } else if (point >= 0xC0) {
    point &= 0x1F;
    extra = 1;
  } else if (point >= 0x80) {
    // A stray continuation byte is skipped alone, so decoding resumes at the next byte.
    ++bytes;
    return std::nullopt;
  }
  ++bytes;
  // Stops before a byte that does not continue the character, leaving it to start the next one.
  // The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
  for (; extra > 0 && bytes < end && (*bytes & 0xC0) == 0x80; --extra, ++bytes) point = (point << 6) | (*bytes & 0x3F);
  if (extra != 0) return std::nullopt;
  return point;
}

}  // namespace

std::uint8_t ScanCodeOfCharacter(std::uint8_t code) {
  return code < kScanOfCharacter.size() ? kScanOfCharacter[code] : 0;
}

KeyStroke ControlLetter(char letter) {
  const char lower = LowerLetter(letter);
  // 'C' becomes 'c', giving character 3 with scan code 46.
  return OrdinaryKey(static_cast<std::uint8_t>(lower - 'a' + 1), ScanCodeOfCharacter(static_cast<std::uint8_t>(lower)));
}

KeyStroke AltLetter(char letter) {
  return ExtendedKey(ScanCodeOfCharacter(static_cast<std::uint8_t>(LowerLetter(letter))));
}

std::vector<KeyStroke> TypedKeysOfText(std::string_view utf8) {
  std::vector<KeyStroke> keys;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* const end = bytes + utf8.size();
  while (bytes < end) {
    const auto point = TakeCharacter(bytes, end);
    // TakeCharacter has already moved past the broken bytes, so the loop still advances.
    if (!point) continue;
    // Code page 437 keeps ASCII's codes.
    const auto code =
        *point < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*point)) : UnicodeToCp437(*point);
    if (code) keys.push_back(TypedKey(*code));
  }
  return keys;
}

}  // namespace pm
