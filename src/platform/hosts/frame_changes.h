// What changed between two frames of the shown page, as a few rectangles, so
// a host sends only those to its display: the window to its surface, the
// browser to its canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace pm {

// The rectangles in which two pages differ inside `within`, appended to
// `rects`: runs of neighbouring rows that differ, each as wide as its
// differing pixels. Once `rects` holds `mostRects`, its last one takes in
// all further differences.
void AppendDifferingRects(const Page& before, const Page& after, const PageRect& within, std::vector<PageRect>& rects,
                          std::size_t mostRects = 32);
// One row of that: where row y of `before` and `after` (each pointing at
// its row's kPageWidth pixels) differ within x1..x2, the span joins `rects`,
// widening the rectangle of the row above while `inRun` (false at a run's
// first row; kept up to date for the next row). Returns whether they differ.
bool AppendDifferingRow(const std::uint8_t* before, const std::uint8_t* after, int y, int x1, int x2, bool& inRun,
                        std::vector<PageRect>& rects, std::size_t mostRects = 32);
// The same over the whole page.
std::vector<PageRect> DifferingRects(const Page& before, const Page& after, std::size_t mostRects = 32);

}  // namespace pm
