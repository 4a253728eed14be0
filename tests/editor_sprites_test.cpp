// The pictures the editor builds for itself: the crosshair's exact words, and
// the logo letters' sizes and style.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/sprites.h"
#include "files/formats/image_array.h"
#include "platform/screen.h"

namespace pm::test {
namespace {

// Builds the sprites in memory and checks them against fixed expectations: the crosshair word for
// word, the markers and digits by length and width, the logo letters pixel by pixel. A Sprites
// object starts without its pictures, so the matching build function has to run before a field is
// read. The letters are put on a blank screen and read back, so their tests judge what is seen and
// not how the array is laid out.
TEST(Sprites, CrosshairIsThe38WordPlusSignOfColourSeven) {
  Sprites sprites;
  BuildCursorSprite(sprites);
  // Rows 0-3 and 5-8 hold pixel 4 (byte 08) in planes 0, 1, 2; row 4 holds
  // all nine pixels (bytes FF 80) in the same planes.
  std::vector<std::int16_t> expected = {9, 9};
  // After the width and the height come four words for each row, one per plane: 2 + 9 * 4 = 38.
  for (int row = 0; row < 9; ++row) {
    // The low byte comes first in a word, so bytes FF 80 are 0x80FF, which is -32513 as a signed
    // 16-bit number.
    const std::int16_t plane = row == 4 ? static_cast<std::int16_t>(-32513) : 8;
    // Planes 0, 1 and 2 add up to 1 + 2 + 4 = 7; plane 3 stays empty.
    expected.insert(expected.end(), {plane, plane, plane, 0});
  }
  EXPECT_EQ(sprites.cursorSprite, expected);
}

TEST(Sprites, MarkersAndDigitsAreExactlyAsLongAsTheirPictures) {
  Sprites sprites;
  BuildMarkerSprites(sprites);
  BuildLogoSprites(sprites);
  EXPECT_EQ(sprites.arrowRightSprite.size(), 30u);
  EXPECT_EQ(sprites.arrowLeftSprite.size(), 30u);
  EXPECT_EQ(ImageWidth(sprites.versionDigitSprites[0]), 6);
  EXPECT_EQ(ImageWidth(sprites.versionDigitSprites[1]), 7);
  // An array longer than its picture needs would fail here, even if it drew correctly.
  EXPECT_EQ(sprites.versionDigitSprites[0].size(), static_cast<std::size_t>(ImageArrayElements(6, 9)));
  EXPECT_EQ(sprites.versionDigitSprites[1].size(), static_cast<std::size_t>(ImageArrayElements(7, 9)));
}

class LogoLetter : public testing::TestWithParam<int> {
 protected:
  // The letter's pixels, read back by putting it on a blank screen.
  static std::vector<std::vector<int>> Pixels(const ImageArray& letter) {
    Screen screen;
    screen.SetScreen(9, 0, 0);
    // Pset replaces what is on the screen, so the pixels read back are the letter's own.
    screen.PutImage(0, 0, letter, PutAction::Pset);
    std::vector<std::vector<int>> pixels(ImageHeight(letter), std::vector<int>(ImageWidth(letter)));
    for (int y = 0; y < ImageHeight(letter); ++y) {
      for (int x = 0; x < ImageWidth(letter); ++x) {
        pixels[y][x] = screen.GetPixel(x, y);
      }
    }
    return pixels;
  }
};

TEST_P(LogoLetter, FillsItsSlotInLightBlueEdgedInGreyAndSlantsForward) {
  const int slot = GetParam();
  const LogoSlot& size = kLogoSlots[slot];
  const ImageArray letter = BuildLogoLetter(slot);
  // The size is asserted first because the pixel checks below index by the slot's width and
  // height.
  ASSERT_EQ(ImageWidth(letter), size.width);
  ASSERT_EQ(ImageHeight(letter), size.height);
  EXPECT_EQ(letter.size(), static_cast<std::size_t>(ImageArrayElements(size.width, size.height)));
  // Initials are 13 pixels high, the others 8.
  EXPECT_EQ(size.height, slot == 0 || slot == 5 ? 13 : 8);

  const auto pixels = Pixels(letter);
  const int w = size.width, h = size.height;
  // Outside the slot counts as black, so a stroke in the last column or the top row fails for want
  // of an edge.
  auto at = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h ? pixels[y][x] : 0; };
  double upperX = 0, lowerX = 0;
  int upper = 0, lower = 0;
  bool topUsed = false, baselineUsed = false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int colour = pixels[y][x];
      ASSERT_TRUE(colour == 0 || colour == 7 || colour == 9) << "pixel (" << x << ", " << y << ") is " << colour;
      if (colour == 9) {
        // A stroke never meets black on its right or, along the slant, above it.
        EXPECT_NE(at(x + 1, y), 0) << "stroke pixel (" << x << ", " << y << ") has no right edge";
        EXPECT_NE(at(x + 1, y - 1), 0) << "stroke pixel (" << x << ", " << y << ") has no top edge";
      }
      if (colour == 7) {
        EXPECT_TRUE(at(x - 1, y) == 9 || at(x - 1, y + 1) == 9)
            << "edge pixel (" << x << ", " << y << ") is not beside a stroke";
      }
      if (colour != 0) {
        // Any colour counts at the top, where only an edge can be, but the baseline needs a
        // stroke.
        topUsed = topUsed || y == 0;
        baselineUsed = baselineUsed || (y == h - 1 && colour == 9);
        (y < h / 2 ? upperX : lowerX) += x;
        // For a height of 13 the upper half is rows 0 to 5 and the lower half rows 6 to 12.
        ++(y < h / 2 ? upper : lower);
      }
    }
  }
  EXPECT_TRUE(topUsed) << "the letter does not reach the top of its slot";
  EXPECT_TRUE(baselineUsed) << "the letter does not stand on its baseline";
  // Both counts are divisors below.
  ASSERT_GT(upper, 0);
  ASSERT_GT(lower, 0);
  EXPECT_GT(upperX / upper, lowerX / lower + 2) << "the upper half should lean to the right";
}

// The end of the range is excluded, so the slots are 0 to 11.
INSTANTIATE_TEST_SUITE_P(TwelveSlots, LogoLetter, testing::Range(0, 12));

}  // namespace
}  // namespace pm::test
