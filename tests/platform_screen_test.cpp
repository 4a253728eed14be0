// The display's modes and pages, the viewport, lines, boxes and pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/screen.h"
#include "support/editor_screen.h"

namespace pm {
namespace {

using test::EditorScreen;

// Fills the whole page, the parts outside the editor's viewport included.
void FillWholePage(Screen& screen, int colour) {
  // FillBox is clipped to the viewport, so it is opened to the whole page first.
  screen.SetViewport(0, 0, kPageWidth - 1, kPageHeight - 1);
  screen.FillBox(0, 0, kPageWidth - 1, kPageHeight - 1, colour);
  // Callers get the editor's viewport back, whatever was set before; one that needs another has to
  // set it after this call.
  screen.SetViewport(0, 0, 599, 340);
}

int CountColour(const Page& page, int colour) {
  int count = 0;
  for (std::uint8_t pixel : page.pixels) count += pixel == colour;
  return count;
}

// A call that is accepted is recorded as a failure without ending the test, so the cases after it
// still run. An exception of another type is not caught here and fails the test itself.
template <typename Operation>
void ExpectIllegalFunctionCall(Operation operation, const char* what) {
  try {
    operation();
    ADD_FAILURE() << what << ": accepted";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), kIllegalFunctionCall) << what;
  }
}

TEST(Screen, StartsInTextModeAndEntersModeNineWithBothPagesBlack) {
  Screen screen;
  EXPECT_EQ(screen.Mode(), kTextScreenMode);
  EXPECT_EQ(screen.TextColour(), 7);
  EXPECT_FALSE(screen.EverShownGraphics());
  screen.SetScreen(kGraphicsScreenMode, 0, 0);
  screen.FillBox(0, 0, 639, 349, 3);
  screen.SetScreen(kGraphicsScreenMode, 1, 1);
  screen.FillBox(0, 0, 639, 349, 5);
  // Going through text mode is what empties the pages. Both were filled with colour, and entering
  // graphics mode again must blank them both, the one that is not shown too.
  screen.SetScreen(kTextScreenMode);
  screen.SetScreen(kGraphicsScreenMode, 0, 0);
  EXPECT_EQ(CountColour(screen.PageAt(0), 0), kPageWidth * kPageHeight);
  EXPECT_EQ(CountColour(screen.PageAt(1), 0), kPageWidth * kPageHeight);
}

TEST(Screen, SwitchingPagesKeepsBothPagesContents) {
  auto screen = EditorScreen();
  screen.FillBox(10, 10, 200, 100, 4);
  screen.SetPixel(599, 340, 14);
  // A copy, not a reference, since the page itself is to be compared with it later.
  const Page page0 = screen.PageAt(0);

  screen.SetScreen(kGraphicsScreenMode, 1, 1);
  EXPECT_EQ(screen.GetPixel(10, 10), 0) << "page 1 starts black";
  screen.ClearScreen();
  screen.FillBox(50, 50, 60, 60, 9);
  // Compares addresses: the shown page is the stored page itself, not a copy.
  EXPECT_EQ(&screen.ShownPage(), &screen.PageAt(1));
  const Page page1 = screen.PageAt(1);

  screen.SetScreen(kGraphicsScreenMode, 0, 0);
  // Compared inside EXPECT_TRUE so that a failure does not print the pixels of two whole pages.
  EXPECT_TRUE(screen.PageAt(0).pixels == page0.pixels);
  EXPECT_TRUE(screen.PageAt(1).pixels == page1.pixels);
  EXPECT_EQ(&screen.ShownPage(), &screen.PageAt(0));
}

TEST(Screen, DrawsOnTheActivePageWhileShowingTheVisualOne) {
  auto screen = EditorScreen();
  // The second argument is the page drawn on and the third the page shown.
  screen.SetScreen(kGraphicsScreenMode, 1, 0);
  EXPECT_EQ(screen.ActivePage(), 1);
  EXPECT_EQ(screen.VisualPage(), 0);
  const std::uint64_t version = screen.Version();
  screen.FillBox(0, 0, 20, 20, 12);
  EXPECT_EQ(screen.Version(), version) << "the hidden page changed, not the picture";
  EXPECT_EQ(screen.PageAt(1).At(5, 5), 12);
  EXPECT_EQ(screen.ShownPage().At(5, 5), 0);
  // Nothing is drawn here, but another page comes into view, so the version must rise for the host
  // to repaint.
  screen.SetScreen(kGraphicsScreenMode, 1, 1);
  EXPECT_GT(screen.Version(), version);
  const std::uint64_t shown = screen.Version();
  screen.SetPixel(30, 30, 1);
  EXPECT_GT(screen.Version(), shown);
}

TEST(Screen, TextModeAtTheEndKeepsTheLastGraphicsPage) {
  auto screen = EditorScreen();
  screen.FillBox(0, 0, 9, 9, 11);
  screen.SetScreen(kTextScreenMode);
  EXPECT_EQ(screen.Mode(), kTextScreenMode);
  EXPECT_TRUE(screen.EverShownGraphics());
  // The graphics page outlives the switch to text mode, while ShownPage now gives the text screen,
  // which starts blank.
  EXPECT_EQ(screen.LastShownGraphicsPage().At(9, 9), 11);
  EXPECT_EQ(CountColour(screen.ShownPage(), 0), kPageWidth * kPageHeight) << "the text screen is cleared";
}

TEST(Screen, AWholePageClearedAndDrawnOnAgainHoldsOnlyTheNewDrawing) {
  Screen screen;
  screen.SetScreen(kGraphicsScreenMode, 0, 0);  // the viewport is the whole page
  screen.FillBox(0, 0, kPageWidth - 1, kPageHeight - 1, 6);
  screen.ClearScreen();
  EXPECT_EQ(CountColour(screen.ShownPage(), 0), kPageWidth * kPageHeight);
  screen.SetPixel(320, 200, 9);
  // The old fill must be gone everywhere: just the one new pixel may differ from black.
  EXPECT_EQ(CountColour(screen.ShownPage(), 0), kPageWidth * kPageHeight - 1);
  EXPECT_EQ(screen.GetPixel(320, 200), 9);

  // Back to text mode, graphics again and a new drawing: the last picture
  // is the new one, on whichever page was shown.
  screen.SetScreen(kTextScreenMode);
  // Page 1 this time, so the last picture has to follow the page that was shown and not stay with
  // page 0.
  screen.SetScreen(kGraphicsScreenMode, 1, 1);
  screen.SetPixel(1, 2, 4);
  screen.SetScreen(kTextScreenMode);
  EXPECT_EQ(screen.LastShownGraphicsPage().At(1, 2), 4);
  EXPECT_EQ(CountColour(screen.LastShownGraphicsPage(), 0), kPageWidth * kPageHeight - 1);
  screen.PrintText("A", false);
  // Asks for some pixels and no exact number, which would depend on the shape of the letter.
  EXPECT_GT(kPageWidth * kPageHeight - CountColour(screen.ShownPage(), 0), 0) << "the text screen drawn on";
  // Text printed afterwards must not reach the kept graphics page, which still holds its single
  // pixel.
  EXPECT_EQ(CountColour(screen.LastShownGraphicsPage(), 0), kPageWidth * kPageHeight - 1);
}

TEST(Screen, RefusesUnknownModesAndPages) {
  auto screen = EditorScreen();
  ExpectIllegalFunctionCall([&] { screen.SetScreen(1); }, "mode 1");
  ExpectIllegalFunctionCall([&] { screen.SetScreen(kGraphicsScreenMode, 2, 0); }, "active page 2");
  ExpectIllegalFunctionCall([&] { screen.SetScreen(kGraphicsScreenMode, 0, -1); }, "visual page -1");
  ExpectIllegalFunctionCall([&] { screen.SetTextColour(16); }, "text colour 16");
  ExpectIllegalFunctionCall([&] { screen.SetPixel(1, 1, 16); }, "pixel colour 16");
  // The right edge is inclusive and the last column is 639, so 640 is the first value refused.
  ExpectIllegalFunctionCall([&] { screen.SetViewport(0, 0, 640, 349); }, "viewport past the page");
  // A refused call leaves the state as it was: mode, active page and text colour are checked after
  // all the failures.
  EXPECT_EQ(screen.Mode(), kGraphicsScreenMode);
  EXPECT_EQ(screen.ActivePage(), 0);
  EXPECT_EQ(screen.TextColour(), 7);
}

TEST(Screen, GraphicsNeedTheGraphicsMode) {
  // A new screen is in text mode, so each call is refused for the mode; the coordinates and
  // colours are ones graphics mode accepts.
  Screen screen;
  ExpectIllegalFunctionCall([&] { screen.SetPixel(1, 1, 1); }, "SetPixel");
  ExpectIllegalFunctionCall([&] { screen.DrawLine(0, 0, 5, 5, 1); }, "DrawLine");
  ExpectIllegalFunctionCall(
      [&] {
        screen.PutImage(0, 0, std::vector<std::int16_t>{1, 1, 0, 0}, PutAction::Xor);
      },
      "PutImage");
}

TEST(Screen, ClearScreenBlanksOnlyTheViewportOfTheActivePage) {
  auto screen = EditorScreen();
  // Both pages are painted beyond the viewport too, so that clearing too much, or the wrong page,
  // would show.
  FillWholePage(screen, 15);
  screen.SetScreen(kGraphicsScreenMode, 1, 1);
  FillWholePage(screen, 15);
  // A switch within graphics mode keeps the contents, so page 0 is still fully painted when it is
  // cleared.
  screen.SetScreen(kGraphicsScreenMode, 0, 0);
  screen.Locate(5, 5);
  screen.ClearScreen();
  const Page& page = screen.PageAt(0);
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const int expected = (x <= 599 && y <= 340) ? 0 : 15;
      // ASSERT stops at the first wrong pixel; EXPECT could print a message for each pixel of the
      // page.
      ASSERT_EQ(page.At(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(CountColour(screen.PageAt(1), 15), kPageWidth * kPageHeight);
  // The cursor had been moved to 5, 5, so this shows that clearing sends it home.
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(Screen, PixelsOutsideTheViewportCannotBeSetOrRead) {
  struct Case {
    int x, y;
    bool inside;
  };
  // The inside cases are the two opposite corners of the viewport; the others lie just past an
  // edge or at the page's far corner, which is on the page but outside the viewport.
  const Case cases[] = {{0, 0, true},   {599, 340, true}, {600, 0, false},   {0, 341, false},
                        {-1, 5, false}, {5, -1, false},   {639, 349, false}, {599, 341, false}};
  auto screen = EditorScreen();
  for (const Case& c : cases) {
    screen.SetPixel(c.x, c.y, 13);
    // Reading outside the viewport gives -1, which is no colour.
    EXPECT_EQ(screen.GetPixel(c.x, c.y), c.inside ? 13 : -1) << c.x << "," << c.y;
  }
  // Counts on the page itself, because GetPixel would answer -1 even for a pixel wrongly set
  // outside the viewport.
  EXPECT_EQ(CountColour(screen.PageAt(0), 13), 2) << "only the two inside pixels were set";
}

TEST(Screen, LinesIncludeBothEndsAndFollowTheIdealLine) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // A single point, level, upright, flat and steep lines, one line drawn both ways, and one at
  // exactly 45 degrees.
  const Case cases[] = {{10, 10, 10, 10}, {10, 20, 40, 20},  {30, 5, 30, 60},    {0, 0, 50, 13},
                        {50, 13, 0, 0},   {100, 90, 87, 30}, {200, 10, 260, 70}, {300, 100, 240, 101}};
  for (const Case& c : cases) {
    auto screen = EditorScreen();
    screen.DrawLine(c.x1, c.y1, c.x2, c.y2, 10);
    EXPECT_EQ(screen.GetPixel(c.x1, c.y1), 10);
    EXPECT_EQ(screen.GetPixel(c.x2, c.y2), 10);
    const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    // From 0, 0 to 50, 13 that is 51 pixels, and from 100, 90 to 87, 30 it is 61. A gap, or a
    // doubled pixel on a step, would change the count.
    EXPECT_EQ(CountColour(screen.PageAt(0), 10), std::max(dx, dy) + 1)
        << "one pixel per step along the major axis, " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    // Every pixel lies within half a pixel of the true line along the minor
    // axis, so the line neither bends nor stairs unevenly.
    for (int y = 0; y <= 340; ++y) {
      for (int x = 0; x <= 599; ++x) {
        if (screen.GetPixel(x, y) != 10) continue;
        // How far along the line the pixel lies, 0 at the first end and 1 at the second, measured
        // on the longer axis. The single point has no length, so it is taken as 0 to avoid
        // dividing by zero.
        const double t =
            dx >= dy ? (dx == 0 ? 0.0 : double(x - c.x1) / (c.x2 - c.x1)) : double(y - c.y1) / (c.y2 - c.y1);
        // The exact place on the shorter axis. For 0, 0 to 50, 13 at x = 25 it is 6.5, so row 6
        // and row 7 are both accepted; the tiny allowance keeps rounding error from rejecting such
        // a tie.
        const double ideal = dx >= dy ? c.y1 + t * (c.y2 - c.y1) : c.x1 + t * (c.x2 - c.x1);
        EXPECT_LE(std::fabs((dx >= dy ? y : x) - ideal), 0.5 + 1e-9) << x << "," << y;
      }
    }
  }
}

TEST(Screen, LinesAreClippedPixelByPixel) {
  // The part of a line inside the viewport is exactly the part an unclipped
  // line has there, also for far-off end points.
  const int lines[][4] = {{590, 100, 610, 100}, {550, 300, 650, 400}, {-100, -50, 100, 50}, {300, -20000, 310, 20000}};
  for (const auto& l : lines) {
    auto clipped = EditorScreen();
    auto whole = EditorScreen();
    // This screen can draw on the whole page and so serves as the reference for the clipped one.
    whole.SetViewport(0, 0, 639, 349);
    // The background is 1, so a clipped line that strays into the margin differs from what is
    // expected there.
    FillWholePage(clipped, 1);
    clipped.DrawLine(l[0], l[1], l[2], l[3], 14);
    whole.DrawLine(l[0], l[1], l[2], l[3], 14);
    for (int y = 0; y < kPageHeight; ++y) {
      for (int x = 0; x < kPageWidth; ++x) {
        const bool inside = x <= 599 && y <= 340;
        const int expected = inside && whole.PageAt(0).At(x, y) == 14 ? 14 : 1;
        ASSERT_EQ(clipped.PageAt(0).At(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(Screen, LineWithoutColourUsesTheTextColour) {
  auto screen = EditorScreen();
  screen.SetTextColour(7);
  screen.DrawLine(0, 0, 0, 299);
  EXPECT_EQ(screen.GetPixel(0, 150), 7);
  // Rows 0 to 299 make 300 pixels, both ends included.
  EXPECT_EQ(CountColour(screen.PageAt(0), 7), 300);
}

TEST(Screen, BoxesHaveTheirCornersInAnyOrder) {
  const int corners[][4] = {{20, 30, 60, 50}, {60, 50, 20, 30}, {20, 50, 60, 30}, {60, 30, 20, 50}};
  auto reference = EditorScreen();
  reference.FillBox(20, 30, 60, 50, 2);
  // Both corners belong to the box: 60 - 20 + 1 = 41 columns and 50 - 30 + 1 = 21 rows.
  EXPECT_EQ(CountColour(reference.PageAt(0), 2), 41 * 21);
  for (const auto& c : corners) {
    auto filled = EditorScreen();
    filled.FillBox(c[0], c[1], c[2], c[3], 2);
    EXPECT_TRUE(filled.PageAt(0).pixels == reference.PageAt(0).pixels);

    auto outlined = EditorScreen();
    outlined.DrawBox(c[0], c[1], c[2], c[3], 5);
    // Two full rows of 41, and two sides of 21 - 2 = 19 because the corners are already in the
    // rows: 120 pixels.
    EXPECT_EQ(CountColour(outlined.PageAt(0), 5), 2 * 41 + 2 * 19);
    for (const auto& corner : {std::pair{20, 30}, std::pair{60, 30}, std::pair{20, 50}, std::pair{60, 50}}) {
      EXPECT_EQ(outlined.GetPixel(corner.first, corner.second), 5);
    }
    EXPECT_EQ(outlined.GetPixel(40, 40), 0) << "an outline leaves the inside alone";
  }
}

TEST(Screen, FillBoxIsClippedToTheViewport) {
  auto screen = EditorScreen();
  screen.FillBox(590, 330, 700, 400, 6);
  // Columns 590 to 599 and rows 330 to 340 are what is left of the box.
  EXPECT_EQ(CountColour(screen.PageAt(0), 6), 10 * 11);
  EXPECT_EQ(screen.PageAt(0).At(600, 335), 0);
}

}  // namespace
}  // namespace pm

namespace pm {
namespace {

// Whether every pixel in which the two pages differ lies in one of `rects`.
bool EveryChangeIn(const Page& before, const Page& after, const std::vector<PageRect>& rects) {
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      if (before.At(x, y) == after.At(x, y)) continue;
      bool inside = false;
      // All four edges of a rectangle are inclusive. With no rectangles nothing is inside, so the
      // pages must then be equal.
      for (const PageRect& r : rects) inside = inside || (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2);
      if (!inside) return false;
    }
  }
  return true;
}

// A host repaints only where the screen says it drew: every operation's
// changes lie in the rectangles it names, and those are no larger than it
// drew, so a frame after one crosshair move costs the crosshair's cells.
TEST(ScreenChanges, EachDrawingNamesWhereItDrewAndNoMore) {
  // Static, so that the lambda below can use it without a capture; a lambda with a capture would
  // not convert to the plain function pointer in Case.
  static const std::int16_t kTwoByTwo[] = {2, 2, 0x00C0, 0x00C0, 0x0040, 0x0000, 0x00C0, 0x00C0, 0x0040, 0x0000};
  struct Case {
    const char* name;
    void (*draw)(Screen&);
    long long mostPixels;  // the area the rectangles may cover
  };
  // The limits are the tight areas: the sloping line covers columns 10 to 40 and rows 20 to 25, 31
  // * 6 = 186, and the far line is cut to one row of 600. A limit of 0 means that no rectangle may
  // be named at all.
  const Case cases[] = {
      {"a pixel", [](Screen& s) { s.SetPixel(7, 9, 4); }, 1},
      {"a pixel outside the viewport", [](Screen& s) { s.SetPixel(620, 9, 4); }, 0},
      {"a line", [](Screen& s) { s.DrawLine(10, 20, 40, 25, 3); }, 31 * 6},
      {"a line far beyond the viewport", [](Screen& s) { s.DrawLine(-100000, 50, 100000, 50, 3); }, 600},
      {"a box", [](Screen& s) { s.DrawBox(100, 100, 109, 109, 2); }, 100},
      {"a filled box", [](Screen& s) { s.FillBox(30, 40, 20, 35, 5); }, 11 * 6},
      {"an image", [](Screen& s) { s.PutImage(300, 200, kTwoByTwo, PutAction::Xor); }, 4},
      {"text", [](Screen& s) { s.PrintText("Hi", false); }, 2 * kCellWidth * kCellHeight},
      {"the viewport cleared", [](Screen& s) { s.ClearScreen(); }, 600 * 341},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_unique<Screen>();
    screen->SetScreen(kGraphicsScreenMode);
    // None of the cases draws in colour 1, and clearing gives 0, so changed pixels stand out from
    // this background.
    FillWholePage(*screen, 1);
    screen->SetViewport(0, 0, 599, 340);
    screen->Locate(3, 5);
    auto before = std::make_unique<Page>(screen->ShownPage());
    // Taken after the setup, so the fill of the whole page is not among the changes asked for.
    const std::uint64_t version = screen->Version();
    c.draw(*screen);
    std::vector<PageRect> rects;
    ASSERT_TRUE(screen->ChangesSince(version, rects));
    // The two checks hold each other in place: naming the whole page would pass this one but break
    // the area limit, and naming too little would pass the limit but fail here.
    EXPECT_TRUE(EveryChangeIn(*before, screen->ShownPage(), rects));
    long long area = 0;
    // Edges are inclusive, hence the + 1. Rectangles that overlap are counted twice, so repeated
    // reports use up the limit too.
    for (const PageRect& r : rects) area += static_cast<long long>(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    EXPECT_LE(area, c.mostPixels);
  }
}

TEST(ScreenChanges, TheHiddenPageChangesNothingAndAnotherPageIsAWholeNewPicture) {
  auto screen = std::make_unique<Screen>();
  screen->SetScreen(kGraphicsScreenMode, 1, 0);
  std::uint64_t version = screen->Version();
  screen->FillBox(0, 0, 99, 99, 4);
  std::vector<PageRect> rects;
  ASSERT_TRUE(screen->ChangesSince(version, rects));
  EXPECT_TRUE(rects.empty()) << "drawn on the page not shown";

  screen->SetScreen(kGraphicsScreenMode, 1, 1);
  // Still asks from the version before the hidden drawing. The page now shown may differ anywhere,
  // so the answer is one rectangle over the whole page.
  ASSERT_TRUE(screen->ChangesSince(version, rects));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x1, 0);
  EXPECT_EQ(rects[0].y1, 0);
  EXPECT_EQ(rects[0].x2, kPageWidth - 1);
  EXPECT_EQ(rects[0].y2, kPageHeight - 1);

  // Long ago: no longer known, so the host takes the whole page.
  version = screen->Version();
  // More changes than the screen keeps a record of; the remainder keeps x between 0 and 599.
  for (int i = 0; i < 1000; ++i) screen->SetPixel(i % 600, 0, 2);
  rects.clear();
  // False means the changes are not known, which differs from true with no rectangles, where
  // nothing has changed. The list must stay empty, so a caller cannot mistake part of the changes
  // for all of them.
  EXPECT_FALSE(screen->ChangesSince(version, rects));
  EXPECT_TRUE(rects.empty());
  // Asking from the current version still works after the older ones are forgotten, and finds
  // nothing to repaint.
  EXPECT_TRUE(screen->ChangesSince(screen->Version(), rects));
  EXPECT_TRUE(rects.empty());
}

}  // namespace
}  // namespace pm
