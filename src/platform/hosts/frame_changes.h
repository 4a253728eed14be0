// What changed between two frames of the shown page, as a few rectangles, so
// a host sends only those to its display: the window to its surface, the
// browser to its canvas.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/screen.h"

namespace pm {

// The rectangles in which two pages differ inside `within`, appended to
// `rects`: runs of neighbouring rows that differ, each as wide as its
// differing pixels. Once `rects` holds `mostRects`, its last one takes in
// all further differences.
void AppendDifferingRects(const Page& before, const Page& after, const PageRect& within, std::vector<PageRect>& rects,
                          std::size_t mostRects = 32);
// The same over the whole page.
std::vector<PageRect> DifferingRects(const Page& before, const Page& after, std::size_t mostRects = 32);

}  // namespace pm
