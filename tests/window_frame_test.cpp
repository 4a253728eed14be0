// The window's picture: which rectangles of the page changed, and how the
// page lands in a window surface of any size (4:3, letterboxed, nearest
// neighbour), painted only where the surface shows something else.
#include "platform/hosts/window_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "platform/hosts/frame_changes.h"
#include "platform/hosts/png_writer.h"

namespace pm {
namespace {

// Corners are inclusive on both ends, so {5, 7, 5, 7} is a single pixel. The order of the expected
// rectangles counts as well, because the test compares them index by index.
struct RectsCase {
  const char* name;
  std::vector<PageRect> drawn;  // filled with colour 1 on a blank page
  std::vector<PageRect> expected;
};

// Nothing is clipped here: a rectangle must lie within columns 0..639 and rows 0..349. Where two
// fills overlap, the later one wins.
void Fill(Page& page, const PageRect& rect, std::uint8_t colour) {
  for (int y = rect.y1; y <= rect.y2; ++y) {
    for (int x = rect.x1; x <= rect.x2; ++x) page.pixels[static_cast<std::size_t>(y) * kPageWidth + x] = colour;
  }
}

TEST(DifferingRects, RunsOfChangedRowsEachAsWideAsTheirChanges) {
  // A rectangle covers a run of consecutive changed rows, from the leftmost to the rightmost
  // change in them. Two cells side by side share rows 1..9, so the unchanged columns 10..20
  // between them are taken in. One above the other, the unchanged rows 10..20 end the first run.
  // Rows 4 and 5 touch, so those two blocks join and widen to columns 10..40.
  const RectsCase cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{5, 7, 5, 7}}, {{5, 7, 5, 7}}},
      {"the page's corners", {{0, 0, 0, 0}, {639, 349, 639, 349}}, {{0, 0, 0, 0}, {639, 349, 639, 349}}},
      {"two cells side by side", {{1, 1, 9, 9}, {21, 1, 29, 9}}, {{1, 1, 29, 9}}},
      {"two cells one above the other, apart", {{1, 1, 9, 9}, {1, 21, 9, 29}}, {{1, 1, 9, 9}, {1, 21, 9, 29}}},
      {"touching rows join", {{10, 0, 20, 4}, {30, 5, 40, 9}}, {{10, 0, 40, 9}}},
  };
  for (const RectsCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = std::make_unique<Page>();
    auto after = std::make_unique<Page>();
    for (const PageRect& rect : c.drawn) Fill(*after, rect, 1);
    const std::vector<PageRect> rects = DifferingRects(*before, *after);
    // An ASSERT, since a shorter result would be indexed past its end below.
    ASSERT_EQ(rects.size(), c.expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i].x1, c.expected[i].x1) << i;
      EXPECT_EQ(rects[i].y1, c.expected[i].y1) << i;
      EXPECT_EQ(rects[i].x2, c.expected[i].x2) << i;
      EXPECT_EQ(rects[i].y2, c.expected[i].y2) << i;
    }
  }
}

TEST(DifferingRects, BeyondTheMostTheLastRectTakesInTheRest) {
  auto before = std::make_unique<Page>();
  auto after = std::make_unique<Page>();
  // Pixels on a diagonal at rows 0, 2, up to 38: each unchanged odd row ends a run. With at most 4
  // rectangles, the first three hold rows 0, 2 and 4, and the fourth spans everything from (6, 6)
  // to (38, 38).
  for (int y = 0; y < 40; y += 2) Fill(*after, {y, y, y, y}, 3);  // 20 separate rows
  const std::vector<PageRect> rects = DifferingRects(*before, *after, 4);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[2].y2, 4);
  EXPECT_EQ(rects[3].x1, 6);
  EXPECT_EQ(rects[3].y1, 6);
  EXPECT_EQ(rects[3].x2, 38);
  EXPECT_EQ(rects[3].y2, 38);
}

TEST(DifferingRects, OnlyInsideTheRectanglesAskedAbout) {
  auto before = std::make_unique<Page>();
  auto after = std::make_unique<Page>();
  Fill(*after, {10, 10, 29, 29}, 2);
  std::vector<PageRect> rects;
  // The changed square covers 10..29 both ways, so this area keeps columns 20..29 of rows 10..15
  // and the next one columns 10..12 of rows 25..29. The second call adds to the list without
  // clearing it.
  AppendDifferingRects(*before, *after, {20, 0, 639, 15}, rects);
  AppendDifferingRects(*before, *after, {0, 25, 12, 40}, rects);
  ASSERT_EQ(rects.size(), 2u);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}), (std::array{20, 10, 29, 15}));
  EXPECT_EQ((std::array{rects[1].x1, rects[1].y1, rects[1].x2, rects[1].y2}), (std::array{10, 25, 12, 29}));
}

// Puts rows y1..y2 of `page` whole (every column) and takes what was
// painted.
std::vector<SDL_Rect> PutRows(WindowFrame& frame, const Page& page, int y1 = 0, int y2 = kPageHeight - 1) {
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(frame.Begin());
  for (int y = y1; y <= y2; ++y)
    frame.PutRow(y, &page.pixels[static_cast<std::size_t>(y) * kPageWidth], 0, kPageWidth - 1);
  frame.End();
  // Copied before the list is emptied, so each call returns only what its own rows painted.
  std::vector<SDL_Rect> painted = frame.Unsent();
  frame.Unsent().clear();
  return painted;
}

// Owns the SDL surface for the length of one case. Creation can fail and leave the pointer null,
// so the tests check it before drawing.
struct Surface {
  explicit Surface(int width, int height, Uint32 format = SDL_PIXELFORMAT_XRGB8888)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format)) {}
  ~Surface() { SDL_FreeSurface(surface); }
  // Reads whole 32-bit pixels, so it suits only four-byte formats; the pitch is in bytes, hence
  // the division by 4.
  Uint32 At(int x, int y) const {
    return static_cast<const Uint32*>(surface->pixels)[static_cast<std::size_t>(y) * (surface->pitch / 4) + x];
  }
  // Gives the colour as this surface's own pixel value, so it can be compared directly with what
  // At returns.
  Uint32 Colour(int colour) const {
    const Rgb& c = kEgaPalette[static_cast<std::size_t>(colour)];
    return SDL_MapRGB(surface->format, c.red, c.green, c.blue);
  }
  SDL_Surface* surface;
};

struct SurfaceCase {
  const char* name;
  int width, height;
  SDL_Rect picture;  // where the 640 x 480 picture lands
};

TEST(WindowFrame, PicturesAreFourByThreeCentredAndPaintedOnlyWhereTheyChange) {
  // The picture is the largest 4:3 area that fits, rounded down and centred. For 1000 x 500, 500 *
  // 4 / 3 gives 666 columns, and (1000 - 666) / 2 leaves 167 on the left.
  const SurfaceCase cases[] = {
      {"scale 2", 1280, 960, {0, 0, 1280, 960}},
      {"scale 1", 640, 480, {0, 0, 640, 480}},
      {"wider than 4:3: bars left and right", 1000, 480, {180, 0, 640, 480}},
      {"taller than 4:3: bars above and below", 640, 600, {0, 60, 640, 480}},
      {"full screen 1600 x 1200", 1600, 1200, {0, 0, 1600, 1200}},
      {"a little more than scale 1", 1000, 500, {167, 0, 666, 500}},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface surface(c.width, c.height);
    ASSERT_NE(surface.surface, nullptr) << SDL_GetError();
    // Starts in a colour that neither the page nor the bars use, so a pixel the frame failed to
    // paint shows up.
    SDL_FillRect(surface.surface, nullptr, surface.Colour(15));
    WindowFrame frame;
    frame.SurfaceChanged(surface.surface);
    auto page = std::make_unique<Page>();
    Fill(*page, {0, 0, kPageWidth - 1, kPageHeight - 1}, 1);
    const std::vector<SDL_Rect> whole = PutRows(frame, *page);
    ASSERT_EQ(whole.size(), 1u);
    // The first painting covers the whole surface, bars included, not just the picture.
    EXPECT_EQ(whole[0].w, c.width);
    EXPECT_EQ(whole[0].h, c.height);
    const SDL_Rect picture = frame.Picture();
    EXPECT_EQ(picture.x, c.picture.x);
    EXPECT_EQ(picture.y, c.picture.y);
    EXPECT_EQ(picture.w, c.picture.w);
    EXPECT_EQ(picture.h, c.picture.h);
    EXPECT_EQ(surface.At(0, 0), surface.Colour(c.picture.x > 0 || c.picture.y > 0 ? 0 : 1)) << "the letterbox";
    EXPECT_EQ(surface.At(c.picture.x + c.picture.w / 2, c.picture.y + c.picture.h / 2), surface.Colour(1));

    // The same rows again paint nothing; one page pixel changed in them, one
    // window rectangle, that pixel's.
    EXPECT_FALSE(frame.WholeDue());
    EXPECT_TRUE(PutRows(frame, *page).empty()) << "nothing changed";
    page->pixels[100 * kPageWidth + 200] = 14;
    const std::vector<SDL_Rect> one = PutRows(frame, *page, 90, 110);
    ASSERT_EQ(one.size(), 1u);
    // The window pixels whose centres lie in page pixel (200, 100).
    auto span = [](int offset, int size, int pageSize, int pagePixel) {
      // Every picture here is at least as large as the page, so some window pixel always matches
      // and first does not stay at -1.
      int first = -1, last = -1;
      for (int pixel = 0; pixel < size; ++pixel) {
        // At 1280 x 960, window columns 400 and 401 have centres at 200.25 and 200.75 in page
        // columns, giving left 400 and width 2. Page row 100 takes window rows 274..276, three of
        // them.
        if (static_cast<int>((pixel + 0.5) * pageSize / size) != pagePixel) continue;
        if (first < 0) first = pixel;
        last = pixel;
      }
      return std::pair{offset + first, last - first + 1};
    };
    const auto [left, width] = span(c.picture.x, c.picture.w, kPageWidth, 200);
    const auto [top, height] = span(c.picture.y, c.picture.h, kPageHeight, 100);
    EXPECT_EQ(one[0].x, left);
    EXPECT_EQ(one[0].y, top);
    EXPECT_EQ(one[0].w, width);
    EXPECT_EQ(one[0].h, height);
    for (int y = one[0].y; y < one[0].y + one[0].h; ++y) {
      for (int x = one[0].x; x < one[0].x + one[0].w; ++x) ASSERT_EQ(surface.At(x, y), surface.Colour(14));
    }
    // The neighbours just left of and just below the rectangle must keep the old colour.
    EXPECT_EQ(surface.At(one[0].x - 1, one[0].y), surface.Colour(1));
    EXPECT_EQ(surface.At(one[0].x, one[0].y + one[0].h), surface.Colour(1));
  }
}

TEST(WindowFrame, SurfacesOfEveryPixelSizeAreComparedAndPaintedInTheirOwnPixels) {
  // What SDL itself paints into a surface of the same format is the
  // reference: a frame that stored or compared a pixel's bytes in another
  // order would differ from it, or would find a change where there is none.
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    Surface surface(640, 480, format);
    Surface reference(640, 480, format);
    ASSERT_NE(surface.surface, nullptr) << SDL_GetError();
    ASSERT_NE(reference.surface, nullptr) << SDL_GetError();
    WindowFrame frame;
    frame.SurfaceChanged(surface.surface);
    auto page = std::make_unique<Page>();
    Fill(*page, {0, 0, kPageWidth - 1, kPageHeight - 1}, 9);
    ASSERT_EQ(PutRows(frame, *page).size(), 1u);
    EXPECT_TRUE(PutRows(frame, *page).empty()) << "nothing changed";
    Fill(*page, {10, 20, 17, 33}, 4);
    const std::vector<SDL_Rect> cell = PutRows(frame, *page);
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ((std::array{cell[0].x, cell[0].w}), (std::array{10, 8}));
    // Window row 27 has its centre at page row 20.05 and row 46 at 33.9, so rows 27..46 are
    // painted: 20 rows, though 14 * 480 / 350 is only 19.2.
    EXPECT_EQ((std::array{cell[0].y, cell[0].h}), (std::array{27, 20}));  // page rows 20..33 of 350 in 480
    SDL_FillRect(reference.surface, nullptr, reference.Colour(9));
    // Uses the rectangle the frame reported, which is why its position and size are checked first.
    SDL_FillRect(reference.surface, &cell[0], reference.Colour(4));
    // Only the visible pixels are compared: the pitch may add padding bytes at the end of a row.
    const auto rowBytes = static_cast<std::size_t>(640 * SDL_BYTESPERPIXEL(format));
    for (int y = 0; y < 480; ++y) {
      const auto* painted = static_cast<const std::uint8_t*>(surface.surface->pixels) + y * surface.surface->pitch;
      const auto* expected = static_cast<const std::uint8_t*>(reference.surface->pixels) + y * reference.surface->pitch;
      ASSERT_EQ(std::memcmp(painted, expected, rowBytes), 0) << "window row " << y;
    }
  }
}

TEST(WindowFrame, WithoutASurfaceNothingIsPut) {
  WindowFrame frame;
  EXPECT_FALSE(frame.Begin());
  const std::uint8_t row[kPageWidth] = {};
  // Putting a row and ending must both be harmless after Begin has returned false.
  frame.PutRow(0, row, 0, kPageWidth - 1);
  frame.End();
  EXPECT_TRUE(frame.Unsent().empty());
  EXPECT_TRUE(frame.WholeDue()) << "the first surface is still painted whole";
}

}  // namespace
}  // namespace pm
