// Code page 437, the character set of the IBM PC's display and keyboard, and
// its correspondence with Unicode. Codes 1..31 and 127 are the PC's graphic
// symbols (the smiley faces, card suits, arrows, the house), as the display
// draws them, not the ASCII control characters.
#pragma once

#include <cstdint>
#include <optional>

namespace pm {

// The Unicode code point the display shows for `code`; code 0 is U+0000 and
// code 255 the no-break space, both blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph shows `codePoint`, or nothing when code page 437 has
// none. Every code maps back to itself, and a few look-alikes are accepted
// too (Greek small beta for the sharp s, the micro sign for mu, ...).
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

}  // namespace pm
