// The 16 EGA colours as a palette file for pixel editors, in colour-number
// order, so that a picture drawn with palette entry k has colour k here.
#pragma once

#include <string>

namespace pm {

// A GIMP palette (.gpl): "GIMP Palette", a name, then "R G B<TAB>name" lines.
std::string GimpPaletteText();
// A JASC palette (.pal): "JASC-PAL", "0100", the count, then "R G B" lines,
// CR LF line ends.
std::string JascPaletteText();

}  // namespace pm
