// How the system pointer's reports move the driver's arrow: one to one at
// the tablet's ratio, by motion at any other, clamped by the driver.
#include "platform/hosts/pointer_motion.h"

#include <gtest/gtest.h>

namespace pm {
namespace {

// Feeds sequences of pointer reports through PointerMotion and checks where the driver's arrow
// ends up. Ratio and ranges are set on the driver first, then each report's target is handed to
// MoveTo, so expected positions build on the reports before them.
void SetRatio(MouseDriver& driver, std::int16_t horizontal, std::int16_t vertical) {
  std::int16_t ax = mouse_function::kMickeyRatio, bx = 0, cx = horizontal, dx = vertical;
  driver.Call(ax, bx, cx, dx);
}

void SetRange(MouseDriver& driver, std::int16_t function, std::int16_t low, std::int16_t high) {
  std::int16_t ax = function, bx = 0, cx = low, dx = high;
  driver.Call(ax, bx, cx, dx);
}

struct Report {
  double x, y;
  int expectedX, expectedY;  // where the arrow is after it
};

struct MotionCase {
  const char* name;
  std::int16_t mickeysX, mickeysY;
  std::vector<Report> reports;
};

// At 24 and 30 the motion is scaled by 18/24 and 24/30. From (436, 175), moving 8 right and 10
// down gives (442, 183). Later, single steps right add 0.75 each: 445.75 still shows 445, then
// 446.5 shows 446. In the last case the overshoot is dropped at the edge, so 4 to the right gives
// 439 at once.
TEST(PointerMotion, FollowsOneToOneAtTheTabletRatioAndByMotionAtAnyOther) {
  const MotionCase cases[] = {
      {"the tablet's ratio: where the pointer is, clamped to the range",
       18,
       24,
       {{100.5, 50.2, 100, 50}, {3, 400, 5, 295}, {390.9, 294.1, 390, 294}}},
      {"the colour choice's ratio: the first report only sets the start (the driver's (320, 175) held in "
       "the range), then 3/4 and 4/5 of the motion, fractions kept",
       24,
       30,
       {{100, 100, 436, 175}, {108, 110, 442, 183}, {112, 115, 445, 187}, {113, 115, 445, 187}, {114, 115, 446, 187}}},
      {"motion beyond the range is held at its edge and comes back at once",
       24,
       30,
       {{100, 100, 436, 175}, {0, 0, 436, 146}, {4, 5, 439, 150}}},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    MouseDriver driver(true);
    SetRatio(driver, c.mickeysX, c.mickeysY);
    // The ranges must be set before the first report, since at a scaled ratio the starting 320 is
    // raised to 436 by them.
    if (c.mickeysX != kOneToOneMickeysX) {
      SetRange(driver, mouse_function::kHorizontalRange, 436, 454);
      SetRange(driver, mouse_function::kVerticalRange, 146, 224);
    } else {
      SetRange(driver, mouse_function::kHorizontalRange, 5, 395);
      SetRange(driver, mouse_function::kVerticalRange, 5, 295);
    }
    // Made anew for each case, so that the case's first report is again the one that sets the
    // start.
    PointerMotion motion;
    for (const Report& report : c.reports) {
      const PointerTarget target = motion.Follow(report.x, report.y, driver);
      driver.MoveTo(target.x, target.y);
      EXPECT_EQ(driver.X(), report.expectedX) << report.x << "," << report.y;
      EXPECT_EQ(driver.Y(), report.expectedY) << report.x << "," << report.y;
    }
  }
}

}  // namespace
}  // namespace pm
