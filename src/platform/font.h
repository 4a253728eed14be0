// The 256 glyphs of code page 437 at 8 x 14: one byte per scan line, the
// leftmost pixel in the high bit. The table is generated at build time from a
// Debian console font (tools/font_converter.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace pm {

using Glyph = std::array<std::uint8_t, 14>;
const std::array<Glyph, 256>& Cp437Glyphs();

}  // namespace pm
