/*
 * Builds palette text in memory and writes no file: PaletteFileText picks a builder by the path's
 * extension, and both builders walk kEgaPalette in index order through Triple, differing in
 * padding, line ends and colour names.
 */
#include "files/convert/palette_file.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "files/convert/convert.h"
#include "platform/ega_palette.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

// Indexed by colour number alongside kEgaPalette, so the two orders must agree.
constexpr std::array<std::string_view, kColourCount> kColourNames = {
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white",
};

// `format` must take exactly three ints; with channels up to 255 the longest triple, "255 255
// 255", is 11 characters and fits with its terminator.
std::string Triple(const Rgb& colour, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, colour.red, colour.green, colour.blue);
  return text;
}

}  // namespace

std::string GimpPaletteText() {
  std::string text = "GIMP Palette\nName: EGA 16 colours\nColumns: 8\n#\n";
  for (int number = 0; number < kColourCount; ++number) {
    const auto k = static_cast<std::size_t>(number);
    text += Triple(kEgaPalette[k], "%3d %3d %3d") + "\t" + std::to_string(number) + " " + std::string(kColourNames[k]) +
            "\n";
  }
  return text;
}

std::string JascPaletteText() {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(kColourCount) + "\r\n";
  for (const Rgb& colour : kEgaPalette) text += Triple(colour, "%d %d %d") + "\r\n";
  return text;
}

Result<std::string> PaletteFileText(const std::string& path) {
  // The last dot of the whole path counts: "a.b/c" gives ".b/c", which is refused like a path
  // without a dot.
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : Lower(path.substr(dot));
  if (extension == ".gpl") return GimpPaletteText();
  if (extension == ".pal") return JascPaletteText();
  return FileError{kBadFileName, path + ": the palette file must end in .gpl (GIMP) or .pal (JASC)"};
}

}  // namespace pm
