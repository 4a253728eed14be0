#include "platform/hosts/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace pm {
namespace {

// First and last pixel of columns x1..x2 in which two rows differ, or
// nothing when they are the same there; the span is compared at once first,
// as most rows of a frame are the same.
bool RowDifference(const std::uint8_t* before, const std::uint8_t* after, int x1, int x2, int& first, int& last) {
  if (std::memcmp(before + x1, after + x1, static_cast<std::size_t>(x2 - x1 + 1)) == 0) return false;
  first = x1;
  while (before[first] == after[first]) ++first;
  last = x2;
  while (before[last] == after[last]) --last;
  return true;
}

}  // namespace

void AppendDifferingRects(const Page& before, const Page& after, const PageRect& within, std::vector<PageRect>& rects,
                          std::size_t mostRects) {
  bool inRun = false;
  for (int y = within.y1; y <= within.y2; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kPageWidth;
    int first = 0, last = 0;
    if (!RowDifference(&before.pixels[at], &after.pixels[at], within.x1, within.x2, first, last)) {
      inRun = false;
      continue;
    }
    if (inRun) {
      PageRect& rect = rects.back();
      rect.x1 = std::min(rect.x1, first);
      rect.x2 = std::max(rect.x2, last);
      rect.y2 = y;
    } else if (rects.size() < mostRects) {
      rects.push_back({first, y, last, y});
      inRun = true;
    } else {
      PageRect& rect = rects.back();
      rect = {std::min(rect.x1, first), std::min(rect.y1, y), std::max(rect.x2, last), std::max(rect.y2, y)};
    }
  }
}

std::vector<PageRect> DifferingRects(const Page& before, const Page& after, std::size_t mostRects) {
  std::vector<PageRect> rects;
  AppendDifferingRects(before, after, kWholePage, rects, mostRects);
  return rects;
}

}  // namespace pm
