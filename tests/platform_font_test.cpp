// The code page 437 glyphs converted from the console fonts, and the
// correspondence of code page 437 with Unicode.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/code_page_437.h"
#include "platform/font.h"

namespace pm {
namespace {

bool Blank(const Glyph& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

int RowsEqualTo(const Glyph& glyph, std::uint8_t value) {
  return static_cast<int>(std::count(glyph.begin(), glyph.end(), value));
}

TEST(Font, EveryCodeButTheBlanksHasAGlyph) {
  const auto& glyphs = Cp437Glyphs();
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(Blank(glyphs[code]), blank) << "code " << code;
  }
}

TEST(Font, CodesThatLookAlikeInPoorFontsStayDistinct) {
  // Single and double box lines, arrows and solid triangles: a font that
  // lacks one draws it with the other, which would garble the help frame.
  const auto& glyphs = Cp437Glyphs();
  const int pairs[][2] = {{196, 205}, {179, 186}, {218, 201}, {191, 187}, {192, 200}, {217, 188},
                          {24, 30},   {25, 31},   {26, 16},   {27, 17},   {225, 'B'}, {230, 'u'}};
  for (const auto& pair : pairs) EXPECT_NE(glyphs[pair[0]], glyphs[pair[1]]) << pair[0] << " and " << pair[1];
}

TEST(Font, BoxDrawingReachesTheCellEdges) {
  const auto& glyphs = Cp437Glyphs();
  // 205: two full-width rows, nothing else, so neighbouring cells join.
  EXPECT_EQ(RowsEqualTo(glyphs[205], 0xFF), 2);
  EXPECT_EQ(RowsEqualTo(glyphs[205], 0x00), 12);
  // 186: the same two bars on every one of the 14 rows.
  EXPECT_EQ(RowsEqualTo(glyphs[186], glyphs[186][0]), 14);
  EXPECT_EQ(std::popcount(glyphs[186][0]), 4);
  // 219: the full block.
  EXPECT_EQ(RowsEqualTo(glyphs[219], 0xFF), 14);
  // 201 (top-left corner) reaches the bottom and the right edge only.
  EXPECT_EQ(glyphs[201][0], 0);
  EXPECT_NE(glyphs[201][13], 0);
  EXPECT_TRUE(std::any_of(glyphs[201].begin(), glyphs[201].end(), [](std::uint8_t row) { return row & 0x01; }));
  EXPECT_FALSE(std::any_of(glyphs[201].begin(), glyphs[201].end(), [](std::uint8_t row) { return row & 0x80; }));
}

TEST(Font, LettersAreTheFamiliarShapes) {
  const auto& glyphs = Cp437Glyphs();
  // 'A' has a bar across its middle; 'I' and 'l' sit inside the cell with
  // the blank rows of an 8 x 14 font above and below.
  EXPECT_EQ(std::popcount(
                *std::max_element(glyphs['A'].begin(), glyphs['A'].end(),
                                  [](std::uint8_t a, std::uint8_t b) { return std::popcount(a) < std::popcount(b); })),
            7);
  EXPECT_EQ(glyphs['I'][0], 0);
  EXPECT_EQ(glyphs['I'][13], 0);
  EXPECT_NE(glyphs['a'], glyphs['A']);
}

TEST(CodePage437, KnownCodePoints) {
  struct Case {
    std::uint8_t code;
    char32_t codePoint;
  };
  const Case cases[] = {{0, 0x0000},   {1, 0x263A},   {3, 0x2665},   {7, 0x2022},   {16, 0x25BA},
                        {24, 0x2191},  {27, 0x2190},  {31, 0x25BC},  {'A', U'A'},   {'~', U'~'},
                        {127, 0x2302}, {128, 0x00C7}, {158, 0x20A7}, {186, 0x2551}, {205, 0x2550},
                        {225, 0x00DF}, {227, 0x03C0}, {236, 0x221E}, {254, 0x25A0}, {255, 0x00A0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.codePoint) << int(c.code);
    EXPECT_EQ(UnicodeToCp437(c.codePoint), c.code) << int(c.code);
  }
}

TEST(CodePage437, EveryCodeComesBackFromItsCodePoint) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code) << code;
  }
}

TEST(CodePage437, LookAlikesAndCharactersItLacks) {
  EXPECT_EQ(UnicodeToCp437(0x03B2), 225) << "Greek beta types as the sharp s";
  EXPECT_EQ(UnicodeToCp437(0x03BC), 230) << "Greek mu types as the micro sign";
  EXPECT_EQ(UnicodeToCp437(0x20AC), std::nullopt) << "the euro sign";
  EXPECT_EQ(UnicodeToCp437(0x00E3), std::nullopt) << "a with tilde";
  EXPECT_EQ(UnicodeToCp437(0x1F600), std::nullopt);
}

}  // namespace
}  // namespace pm
