// The interrupt 0x33 mouse driver as the editor calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/mouse_pointer.h"
#include "platform/screen.h"

namespace pm {
namespace {

// Plays the caller of the mouse driver: each test moves the pointer or buttons from the device
// side, then issues numbered calls and compares all four registers at once. Call loads the
// registers, passes them by reference and returns what the driver left in them, so a register that
// should stay untouched is checked as well. Driver state lasts from call to call, which makes the
// order of calls within a test part of what is tested. The last tests draw the pointer into a page
// from that same state.
struct Registers {
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  bool operator==(const Registers&) const = default;
};
// Lets the test library print the registers as numbers when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Registers& r) {
  return out << "AX " << r.ax << " BX " << r.bx << " CX " << r.cx << " DX " << r.dx;
}

Registers Call(MouseDriver& driver, std::int16_t ax, std::int16_t bx = 0, std::int16_t cx = 0, std::int16_t dx = 0) {
  Registers r{ax, bx, cx, dx};
  driver.Call(r.ax, r.bx, r.cx, r.dx);
  return r;
}

// Leaves the button up, having added one press and one release to its counts.
void Click(MouseDriver& driver, MouseButton button) {
  driver.SetButton(button, true);
  driver.SetButton(button, false);
}

TEST(MouseDriver, ResetReportsTwoButtonsAndRestoresTheDefaults) {
  MouseDriver driver(true);
  // Each call up to the click disturbs something that the reset must put back: the show counter,
  // both ranges, the ratio, the position and the press count.
  Call(driver, 1);
  Call(driver, 7, 0, 5, 395);
  Call(driver, 8, 0, 5, 295);
  Call(driver, 15, 0, 18, 24);
  driver.MoveTo(7, 9);
  Click(driver, MouseButton::Left);

  EXPECT_EQ(Call(driver, 0), (Registers{-1, 2, 0, 0}));
  EXPECT_EQ(driver.ShowCounter(), -1);
  EXPECT_FALSE(driver.PointerShown());
  EXPECT_EQ(driver.MinX(), 0);
  EXPECT_EQ(driver.MaxX(), 639);
  EXPECT_EQ(driver.MinY(), 0);
  EXPECT_EQ(driver.MaxY(), 349);
  EXPECT_EQ(driver.MickeysX(), 8);
  EXPECT_EQ(driver.MickeysY(), 16);
  // 320, 175 is the middle of the 640 by 350 page.
  EXPECT_EQ(Call(driver, 3), (Registers{3, 0, 320, 175})) << "the pointer is back in the middle";
  EXPECT_EQ(Call(driver, 5, 0).bx, 0) << "the press counts start again";
}

TEST(MouseDriver, WithoutADriverNothingAnswersButAZeroFromReset) {
  MouseDriver driver(false);
  EXPECT_FALSE(driver.Installed());
  EXPECT_EQ(Call(driver, 0, 5, 6, 7), (Registers{0, 5, 6, 7}));
  // Each call must hand back exactly what it was given, the function number in AX included.
  for (std::int16_t function : {1, 2, 3, 5, 6, 7, 8, 15}) {
    EXPECT_EQ(Call(driver, function, 1, 300, 400), (Registers{function, 1, 300, 400})) << "function " << function;
  }
  EXPECT_FALSE(driver.PointerShown());
}

TEST(MouseDriver, ShowAndHideNest) {
  struct Case {
    std::vector<std::int16_t> calls;
    int counter;
  };
  // The counter starts at -1; function 1 adds one but stops at 0, and function 2 takes one off
  // without a floor here. So 1, 2, 2, 1 runs 0, -1, -2, -1, and extra shows are not saved up
  // against a later hide.
  const Case cases[] = {
      {{}, -1},        {{1}, 0},       {{1, 1, 1}, 0}, {{2}, -2},
      {{2, 2, 1}, -2}, {{1, 2, 1}, 0}, {{2, 1, 1}, 0}, {{1, 2, 2, 1}, -1},
  };
  for (const Case& c : cases) {
    MouseDriver driver(true);
    for (std::int16_t function : c.calls) Call(driver, function);
    EXPECT_EQ(driver.ShowCounter(), c.counter) << c.calls.size() << " calls";
    EXPECT_EQ(driver.PointerShown(), c.counter == 0);
  }
}

TEST(MouseDriver, RangesClampThePointerAtOnceAndLater) {
  MouseDriver driver(true);
  driver.MoveTo(600, 10);
  // Setting the range pulls the pointer from 600 to 395 at once, with no move in between.
  Call(driver, 7, 0, 5, 395);
  Call(driver, 8, 0, 295, 5);  // given the wrong way round
  EXPECT_EQ(driver.MinY(), 5);
  EXPECT_EQ(driver.MaxY(), 295);
  EXPECT_EQ(Call(driver, 3), (Registers{3, 0, 395, 10}));

  struct Move {
    int x, y, expectedX, expectedY;
  };
  const Move moves[] = {{0, 0, 5, 5}, {200, 150, 200, 150}, {639, 349, 395, 295}, {-40, 400, 5, 295}};
  for (const Move& m : moves) {
    driver.MoveTo(m.x, m.y);
    const Registers r = Call(driver, 3);
    EXPECT_EQ(r.cx, m.expectedX) << m.x << "," << m.y;
    EXPECT_EQ(r.dx, m.expectedY) << m.x << "," << m.y;
  }
}

TEST(MouseDriver, ButtonsHeldAndTheRatio) {
  MouseDriver driver(true);
  driver.SetButton(MouseButton::Right, true);
  // The mask has 1 for the left button and 2 for the right, so both held read as 3.
  EXPECT_EQ(Call(driver, 3).bx, 2);
  driver.SetButton(MouseButton::Left, true);
  EXPECT_EQ(Call(driver, 3).bx, 3);
  EXPECT_EQ(Call(driver, 6).ax, 3);
  driver.SetButton(MouseButton::Right, false);
  driver.SetButton(MouseButton::Left, false);
  EXPECT_EQ(Call(driver, 6).ax, 0);
  Call(driver, 15, 0, 24, 30);
  EXPECT_EQ(driver.MickeysX(), 24);
  EXPECT_EQ(driver.MickeysY(), 30);
}

TEST(MouseDriver, PressCountsAreCountedPerButtonAndRestartOnEachRequest) {
  MouseDriver driver(true);
  driver.MoveTo(40, 50);
  Click(driver, MouseButton::Left);
  driver.MoveTo(60, 70);
  Click(driver, MouseButton::Left);
  Click(driver, MouseButton::Right);
  // The second right press, held from here on. It leaves 2 in the held mask that the next request
  // returns in AX.
  driver.SetButton(MouseButton::Right, true);
  driver.SetButton(MouseButton::Right, true);  // a repeated "down" is not a new press

  EXPECT_EQ(Call(driver, 5, 0), (Registers{2, 2, 60, 70})) << "held mask, presses, where the last press was";
  EXPECT_EQ(Call(driver, 5, 0).bx, 0);
  EXPECT_EQ(Call(driver, 5, 1).bx, 2);
  EXPECT_EQ(Call(driver, 5, 1).bx, 0);
  driver.SetButton(MouseButton::Right, false);
  // One release from the click and one from the line above. The press requests before did not use
  // up the release counts, which are kept apart.
  EXPECT_EQ(Call(driver, 6, 1).bx, 2) << "releases since the last release request";
  EXPECT_EQ(Call(driver, 6, 1).bx, 0);
  // Asking for the right button's releases left the left button's two in place.
  EXPECT_EQ(Call(driver, 6, 0).bx, 2);
  EXPECT_EQ(Call(driver, 5, 7).bx, 0) << "a button the driver does not have";
}

TEST(MousePointer, IsDrawnIntoAFrameOnlyWhileShown) {
  MouseDriver driver(true);
  driver.MoveTo(100, 50);
  auto frame = std::make_unique<Page>();
  // A background unlike the pointer's own colours 0 and 15, so any pixel it touches can be told
  // apart.
  frame->pixels.fill(4);
  EXPECT_FALSE(OverlayMousePointer(driver, *frame)) << "hidden after a reset";
  EXPECT_EQ(std::count(frame->pixels.begin(), frame->pixels.end(), 4), kPageWidth * kPageHeight);

  Call(driver, 1);
  EXPECT_TRUE(OverlayMousePointer(driver, *frame));
  EXPECT_EQ(frame->At(100, 50), 0) << "the tip is at the pointer position";
  EXPECT_EQ(frame->At(101, 55), 15) << "a white body";
  EXPECT_EQ(frame->At(99, 55), 4) << "nothing left of the tip";
  EXPECT_EQ(frame->At(100, 49), 4) << "nothing above the tip";
}

TEST(MousePointer, IsCutOffAtThePageEdges) {
  MouseDriver driver(true);
  Call(driver, 1);
  driver.MoveTo(639, 349);
  auto frame = std::make_unique<Page>();
  frame->pixels.fill(4);
  EXPECT_TRUE(OverlayMousePointer(driver, *frame));
  EXPECT_EQ(frame->At(639, 349), 0);
  // With the tip in the last corner one pixel fits on the page. Exactly one may change, so the
  // rest must not wrap round to another row.
  EXPECT_EQ(std::count(frame->pixels.begin(), frame->pixels.end(), 4), kPageWidth * kPageHeight - 1);
}

}  // namespace
}  // namespace pm
