// Screenshots: a display page as a 640 x 350 PNG with 8-bit palette indices,
// the palette being the 16 default EGA colours in order, so that each pixel's
// index is its colour number. Any other picture of EGA colour numbers (the
// program's icons) is written the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/ega_palette.h"
#include "platform/screen.h"

namespace pm {

// Writes `page` to `path`; on failure returns false with a reason in `error`
// (a partly written file is removed).
bool WritePagePng(const std::string& path, const Page& page, std::string& error);

// Writes a `width` x `height` picture of colour numbers 0..15, row after row,
// in the same form; `pixels` must hold exactly width x height of them (else
// nothing is written and false is returned).
bool WriteColourNumbersPng(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
                           std::string& error);

}  // namespace pm
