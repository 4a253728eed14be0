// The mouse driver's own pointer: a white arrow with a black rim, its tip at
// the pointer position. The driver shows it over the picture; it is drawn into
// a frame a host is about to present, never into a display page, so pixel
// reads and captures never see it.
#pragma once

#include "platform/mouse_driver.h"
#include "platform/screen.h"

namespace pm {

// Draws the pointer into `frame` (a copy of the shown page) when the driver
// shows it; parts beyond the page's edges are cut off. Returns whether it drew.
bool OverlayMousePointer(const MouseDriver& mouse, Page& frame);
// The same for row y of a frame alone, `row` holding its kPageWidth pixels.
void OverlayMousePointerRow(const MouseDriver& mouse, int y, std::uint8_t* row);

// The page pixels the pointer covers with its tip at (x, y), possibly beyond
// the page's edges.
PageRect MousePointerRect(int x, int y);

}  // namespace pm
