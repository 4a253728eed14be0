// The 16 EGA colours as a palette file for pixel editors, in colour-number
// order, so that a picture drawn with palette entry k has colour k here.
#pragma once

#include <string>

#include "platform/file_error.h"

namespace pm {

// The palette file `path` asks for by its extension, any case: .gpl a GIMP
// palette, .pal a JASC one. Any other is "Bad file name", its detail
// "PATH: the palette file must end in .gpl (GIMP) or .pal (JASC)".
Result<std::string> PaletteFileText(const std::string& path);

// A GIMP palette (.gpl): "GIMP Palette", a name, then "R G B<TAB>name" lines.
std::string GimpPaletteText();
// A JASC palette (.pal): "JASC-PAL", "0100", the count, then "R G B" lines,
// CR LF line ends.
std::string JascPaletteText();

}  // namespace pm
