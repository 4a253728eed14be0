// The display's modes and pages, the viewport, and the line, box and pixel
// primitives. Text is in screen_text.cpp, image transfer in screen_image.cpp.
#include "platform/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/fatal_error.h"

namespace pm {
namespace {

[[noreturn]] void Refuse(const char* operation) { throw FatalError(kIllegalFunctionCall, operation); }

std::uint8_t CheckedColour(int colour, const char* operation) {
  if (colour < 0 || colour >= kColourCount) Refuse(operation);
  return static_cast<std::uint8_t>(colour);
}

bool ValidPage(int page) { return page >= 0 && page < kPageCount; }

// What a page not made yet reads as. Never written, so it costs no memory.
Page blankPage;

}  // namespace

Screen::Screen() = default;

const Page& Screen::Readable(int index) const {
  const std::unique_ptr<Page>& page = pages_[static_cast<std::size_t>(index)];
  return page ? *page : blankPage;
}

void Screen::RefuseOutsideGraphics(const char* operation) { Refuse(operation); }

void Screen::SetScreen(int mode, std::optional<int> activePage, std::optional<int> visualPage) {
  if (mode != kTextScreenMode && mode != kGraphicsScreenMode) Refuse("SetScreen");
  const bool sameMode = mode == mode_;
  const int active = activePage.value_or(sameMode ? activePage_ : 0);
  // Naming only the page drawn on shows that page too.
  const int visual = visualPage.value_or(activePage ? active : (sameMode ? visualPage_ : 0));
  if (!ValidPage(active) || !ValidPage(visual)) Refuse("SetScreen");

  if (mode == kGraphicsScreenMode) {
    if (!sameMode) {
      for (int page = 0; page < kPageCount; ++page) Clear(page);
      viewX1_ = 0;
      viewY1_ = 0;
      viewX2_ = kPageWidth - 1;
      viewY2_ = kPageHeight - 1;
      cursorRow_ = 1;
      cursorColumn_ = 1;
      wrapPending_ = false;
    }
    mode_ = kGraphicsScreenMode;
    activePage_ = active;
    visualPage_ = visual;
    everShownGraphics_ = true;
  } else {
    // The run's last picture stays available for a screenshot after the
    // program has gone back to text mode.
    if (mode_ == kGraphicsScreenMode) lastGraphicsPage_ = visualPage_;
    mode_ = kTextScreenMode;
    activePage_ = 0;
    visualPage_ = 0;
    Clear(kTextPage);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    wrapPending_ = false;
  }
  // Another page or another mode is another picture.
  NoteChange(kWholePage);
}

void Screen::NoteChange(PageRect drawn) {
  const int x1 = std::max(drawn.x1, 0), y1 = std::max(drawn.y1, 0);
  const int x2 = std::min(drawn.x2, kPageWidth - 1), y2 = std::min(drawn.y2, kPageHeight - 1);
  // Drawn wholly outside: an empty rectangle at the corner, which nobody
  // needs to paint. The rectangle is stored once, not read back: this runs
  // for every drawing.
  NoteChangeOnPage(x1 <= x2 && y1 <= y2 ? PageRect{x1, y1, x2, y2} : PageRect{0, 0, -1, -1});
}

bool Screen::ChangesSince(std::uint64_t version, std::vector<PageRect>& rects) const {
  if (version > version_ || version_ - version > kRememberedChanges) return false;
  for (std::uint64_t v = version; v < version_; ++v) {
    const PageRect& rect = changes_[v % kRememberedChanges];
    if (rect.x1 <= rect.x2) rects.push_back(rect);
  }
  return true;
}

void Screen::SetViewport(int x1, int y1, int x2, int y2) {
  RequireGraphics("SetViewport");
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left < 0 || top < 0 || right >= kPageWidth || bottom >= kPageHeight) Refuse("SetViewport");
  viewX1_ = left;
  viewY1_ = top;
  viewX2_ = right;
  viewY2_ = bottom;
}

void Screen::ClearScreen() {
  if (mode_ == kGraphicsScreenMode && viewX1_ == 0 && viewY1_ == 0 && viewX2_ == kPageWidth - 1 &&
      viewY2_ == kPageHeight - 1) {
    Clear(activePage_);
  } else if (mode_ == kGraphicsScreenMode) {
    Page& page = Active();
    for (int y = viewY1_; y <= viewY2_; ++y) {
      auto row = page.pixels.begin() + y * kPageWidth;
      std::fill(row + viewX1_, row + viewX2_ + 1, std::uint8_t{0});
    }
  } else {
    Clear(kTextPage);
  }
  cursorRow_ = 1;
  cursorColumn_ = 1;
  wrapPending_ = false;
  Changed(mode_ == kGraphicsScreenMode ? PageRect{viewX1_, viewY1_, viewX2_, viewY2_} : kWholePage);
}

void Screen::SetTextColour(int foreground) { textColour_ = CheckedColour(foreground, "SetTextColour"); }

void Screen::PlotClipped(Page& page, int x, int y, std::uint8_t colour) {
  if (InViewport(x, y)) page.pixels[y * kPageWidth + x] = colour;
}

void Screen::DrawLine(int x1, int y1, int x2, int y2, std::optional<int> colour) {
  RequireGraphics("DrawLine");
  const std::uint8_t c = CheckedColour(colour.value_or(textColour_), "DrawLine");
  Page& page = Active();
  // Bresenham in 64 bits, so far-off end points neither overflow nor bend
  // the part of the line that is inside the viewport.
  long long x = x1, y = y1;
  const long long dx = std::llabs(static_cast<long long>(x2) - x1);
  const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
  const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  long long error = dx + dy;
  for (;;) {
    if (x >= viewX1_ && x <= viewX2_ && y >= viewY1_ && y <= viewY2_) {
      page.pixels[y * kPageWidth + x] = c;
    }
    if (x == x2 && y == y2) break;
    const long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  // Only the part inside the viewport was drawn; far-off ends are cut to it
  // before they become ints.
  const auto cut = [](long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
  };
  Changed({cut(std::min(x1, x2), viewX1_, viewX2_), cut(std::min(y1, y2), viewY1_, viewY2_),
           cut(std::max(x1, x2), viewX1_, viewX2_), cut(std::max(y1, y2), viewY1_, viewY2_)});
}

void Screen::DrawBox(int x1, int y1, int x2, int y2, int colour) {
  RequireGraphics("DrawBox");
  CheckedColour(colour, "DrawBox");
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y2, x2, y2, colour);
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

void Screen::FillBox(int x1, int y1, int x2, int y2, int colour) {
  RequireGraphics("FillBox");
  const std::uint8_t c = CheckedColour(colour, "FillBox");
  const int left = std::max(std::min(x1, x2), viewX1_), right = std::min(std::max(x1, x2), viewX2_);
  const int top = std::max(std::min(y1, y2), viewY1_), bottom = std::min(std::max(y1, y2), viewY2_);
  Page& page = Active();
  const int width = right - left + 1;
  // A tablet cell's row is nine pixels: two words that overlap, not a call
  // to fill nine bytes, for every cell Space paints.
  const std::uint64_t word = c * 0x0101010101010101ull;
  for (int y = top; y <= bottom && left <= right; ++y) {
    std::uint8_t* row = page.pixels.data() + y * kPageWidth + left;
    if (width >= 8 && width <= 16) {
      std::memcpy(row, &word, sizeof word);
      std::memcpy(row + width - sizeof word, &word, sizeof word);
    } else {
      std::fill(row, row + width, c);
    }
  }
  if (left <= right && top <= bottom) Changed({left, top, right, bottom});
}

void Screen::SetPixel(int x, int y, int colour) {
  RequireGraphics("SetPixel");
  PlotClipped(Active(), x, y, CheckedColour(colour, "SetPixel"));
  if (InViewport(x, y)) Changed({x, y, x, y});
}

int Screen::GetPixel(int x, int y) const {
  RequireGraphics("GetPixel");
  if (!InViewport(x, y)) return -1;
  return Active().At(x, y);
}

const Page& Screen::ShownPage() const { return Readable(mode_ == kGraphicsScreenMode ? visualPage_ : kTextPage); }

const Page& Screen::LastShownGraphicsPage() const {
  if (mode_ == kGraphicsScreenMode) return Readable(visualPage_);
  return Readable(everShownGraphics_ ? lastGraphicsPage_ : kTextPage);
}

}  // namespace pm
