// Builds the code page 437 glyph table of the emulated display from the Debian
// console fonts: pm_font_converter FONT_DIRECTORY OUTPUT.cpp
//
// The fonts are gzipped PSF files (version 1 or 2) with a Unicode table. For
// each code 0..255 the glyph of its Unicode code point is taken from the main
// 8 x 14 font; the few code points that font lacks come from other 8 x 14 fonts
// of the same package, tried in order. The output defines pm::Cp437Glyphs().
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/code_page_437.h"

namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 14;
constexpr int kCodeCount = 256;

// The main font first, then the fonts that fill its gaps: the main font draws
// the double box lines and the solid triangles with the single lines and the
// arrows, and lacks a few symbols (the peseta, the reversed not sign,
// infinity, intersection, identity).
constexpr std::array kFontFiles = {"Uni2-VGA14.psf.gz", "FullGreek-VGA14.psf.gz", "FullGreek-Fixed14.psf.gz"};

// The PC's pointers at codes 16 and 17 are in no 8 x 14 font of the family;
// the main font's triangles of the same direction look the same on screen.
struct LookAlike {
  char32_t codePoint;
  char32_t substitute;
};
constexpr std::array<LookAlike, 2> kLookAlikes = {{{0x25BA, 0x25B6}, {0x25C4, 0x25C0}}};

using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// A console font's Unicode table lists for each glyph the code point it was
// drawn for first, then the code points it merely stands in for (the single
// box line for the double one). Only the first counts as the glyph's own.
struct PsfFont {
  std::string name;
  std::vector<Glyph> glyphs;
  std::map<char32_t, std::size_t> ownGlyph;
  std::map<char32_t, std::size_t> standIn;
};

std::vector<std::uint8_t> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      gzclose(file);
      throw std::runtime_error("cannot decompress " + path);
    }
    if (got == 0) break;
    data.insert(data.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& data, std::size_t at) {
  if (at + 4 > data.size()) throw std::runtime_error("truncated header");
  return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// Decodes one UTF-8 sequence of a PSF2 Unicode table; advances `at`.
char32_t NextUtf8(const std::vector<std::uint8_t>& data, std::size_t& at) {
  const std::uint8_t lead = data[at++];
  int extra = 0;
  char32_t value = lead;
  if (lead >= 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  }
  for (int i = 0; i < extra && at < data.size(); ++i) value = value << 6 | (data[at++] & 0x3F);
  return value;
}

// Glyph rows of a font `width` pixels wide; only the 8 x 14 size is usable.
void ReadGlyphs(PsfFont& font, const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t count,
                std::size_t charSize, std::uint32_t width, std::uint32_t height) {
  if (width != kGlyphWidth || height != kGlyphHeight) {
    throw std::runtime_error(font.name + " is not an 8 x 14 font");
  }
  if (offset + count * charSize > data.size()) throw std::runtime_error(font.name + ": truncated glyphs");
  font.glyphs.resize(count);
  for (std::size_t g = 0; g < count; ++g) {
    for (int row = 0; row < kGlyphHeight; ++row) font.glyphs[g][row] = data[offset + g * charSize + row];
  }
}

void Map(PsfFont& font, char32_t codePoint, std::size_t glyph, bool first) {
  (first ? font.ownGlyph : font.standIn).emplace(codePoint, glyph);
}

PsfFont ParsePsf(const std::string& name, const std::vector<std::uint8_t>& data) {
  PsfFont font;
  font.name = name;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    constexpr std::uint8_t kMode512 = 0x01, kModeHasTable = 0x02, kModeSequences = 0x04;
    const std::uint8_t mode = data[2];
    const std::size_t charSize = data[3];
    const std::size_t count = (mode & kMode512) ? 512 : 256;
    constexpr std::size_t kHeaderSize = 4;
    ReadGlyphs(font, data, kHeaderSize, count, charSize, kGlyphWidth, static_cast<std::uint32_t>(charSize));
    if ((mode & (kModeHasTable | kModeSequences)) == 0) throw std::runtime_error(name + " has no Unicode table");
    std::size_t at = kHeaderSize + count * charSize;
    for (std::size_t g = 0; g < count && at + 1 < data.size(); ++g) {
      bool inSequence = false, first = true;
      while (at + 1 < data.size()) {
        const char32_t entry = data[at] | data[at + 1] << 8;
        at += 2;
        if (entry == 0xFFFF) break;
        if (entry == 0xFFFE) inSequence = true;
        if (inSequence) continue;
        Map(font, entry, g, first);
        first = false;
      }
    }
    return font;
  }
  if (data.size() >= 32 && Le32(data, 0) == 0x864AB572) {
    constexpr std::uint32_t kFlagHasTable = 0x01;
    const std::uint32_t headerSize = Le32(data, 8), flags = Le32(data, 12), count = Le32(data, 16);
    const std::uint32_t charSize = Le32(data, 20), height = Le32(data, 24), width = Le32(data, 28);
    ReadGlyphs(font, data, headerSize, count, charSize, width, height);
    if ((flags & kFlagHasTable) == 0) throw std::runtime_error(name + " has no Unicode table");
    std::size_t at = headerSize + static_cast<std::size_t>(count) * charSize;
    for (std::size_t g = 0; g < count && at < data.size(); ++g) {
      bool inSequence = false, first = true;
      while (at < data.size()) {
        if (data[at] == 0xFF) {
          ++at;
          break;
        }
        if (data[at] == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        const char32_t codePoint = NextUtf8(data, at);
        if (inSequence) continue;
        Map(font, codePoint, g, first);
        first = false;
      }
    }
    return font;
  }
  throw std::runtime_error(name + " is not a PSF font");
}

bool Blank(std::uint8_t code) { return code == 0 || code == ' ' || code == 0xFF; }

bool IsBlank(const Glyph& glyph) {
  for (std::uint8_t row : glyph) {
    if (row != 0) return false;
  }
  return true;
}

using GlyphIndex = std::map<char32_t, std::size_t> PsfFont::*;

std::optional<Glyph> FindIn(const std::vector<PsfFont>& fonts, GlyphIndex index, char32_t codePoint,
                            std::string& from) {
  for (const PsfFont& font : fonts) {
    const auto hit = (font.*index).find(codePoint);
    // A blank glyph for a visible character is a hole in the font (the main
    // font's pilcrow is one); the next font may have it.
    if (hit != (font.*index).end() && !IsBlank(font.glyphs[hit->second])) {
      from = font.name;
      return font.glyphs[hit->second];
    }
  }
  return std::nullopt;
}

// A glyph drawn for the code point in any font, then one drawn for a
// look-alike, and only then a stand-in.
std::optional<Glyph> Find(const std::vector<PsfFont>& fonts, char32_t codePoint, std::string& from) {
  if (auto glyph = FindIn(fonts, &PsfFont::ownGlyph, codePoint, from)) return glyph;
  for (const LookAlike& lookAlike : kLookAlikes) {
    if (lookAlike.codePoint != codePoint) continue;
    if (auto glyph = FindIn(fonts, &PsfFont::ownGlyph, lookAlike.substitute, from)) {
      char note[32];
      std::snprintf(note, sizeof note, " as U+%04X", static_cast<unsigned>(lookAlike.substitute));
      from += note;
      return glyph;
    }
  }
  if (auto glyph = FindIn(fonts, &PsfFont::standIn, codePoint, from)) {
    from += " (stand-in)";
    return glyph;
  }
  return std::nullopt;
}

void WriteTable(const std::string& path, const std::array<Glyph, kCodeCount>& table) {
  std::ofstream out(path);
  out << "// Generated by pm_font_converter from the Debian console fonts; do not edit.\n"
         "#include \"platform/font.h\"\n\n"
         "namespace pm {\n\n"
         "const std::array<Glyph, 256>& Cp437Glyphs() {\n"
         "  static constexpr std::array<Glyph, 256> kGlyphs = {{\n";
  for (int code = 0; code < kCodeCount; ++code) {
    out << "      {{";
    for (int row = 0; row < kGlyphHeight; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", table[code][row]);
      out << (row ? ", " : "") << hex;
    }
    out << "}},  // " << code << "\n";
  }
  out << "  }};\n  return kGlyphs;\n}\n\n}  // namespace pm\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pm_font_converter FONT_DIRECTORY OUTPUT.cpp\n";
    return 2;
  }
  try {
    const std::string directory = argv[1];
    std::vector<PsfFont> fonts;
    for (const char* file : kFontFiles) {
      const std::string path = directory + "/" + file;
      if (fonts.empty()) {
        fonts.push_back(ParsePsf(file, ReadGzip(path)));  // the main font must be there
        continue;
      }
      try {
        fonts.push_back(ParsePsf(file, ReadGzip(path)));
      } catch (const std::exception& error) {
        std::cerr << "pm_font_converter: skipping " << error.what() << "\n";
      }
    }
    std::array<Glyph, kCodeCount> table{};
    int missing = 0;
    for (int code = 0; code < kCodeCount; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      if (Blank(byte)) continue;
      const char32_t codePoint = pm::Cp437ToUnicode(byte);
      std::string from;
      const std::optional<Glyph> glyph = Find(fonts, codePoint, from);
      if (!glyph) {
        std::fprintf(stderr, "pm_font_converter: no glyph for code %d (U+%04X)\n", code,
                     static_cast<unsigned>(codePoint));
        ++missing;
        continue;
      }
      if (from.find("stand-in") != std::string::npos) {
        std::fprintf(stderr, "pm_font_converter: code %d (U+%04X) from %s\n", code, static_cast<unsigned>(codePoint),
                     from.c_str());
      }
      table[code] = *glyph;
    }
    if (missing > 0) return 1;
    WriteTable(argv[2], table);
  } catch (const std::exception& error) {
    std::cerr << "pm_font_converter: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
