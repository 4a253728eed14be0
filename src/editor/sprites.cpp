#include "editor/sprites.h"

#include <span>
#include <string_view>
#include <vector>

namespace pm {

namespace {

constexpr std::uint8_t kCursorColour = 7;
constexpr std::uint8_t kMarkerColour = 15;
constexpr std::uint8_t kVersionColour = 4;
// XORed over a cell, 15 changes every colour into another; over the grey
// border 11 gives light red.
constexpr std::uint8_t kMarkColour = 15;
constexpr std::uint8_t kAxisSignColour = 11;

// A one-colour sprite from a picture, one string per row, '#' a pixel.
ImageArray SpriteFromPicture(std::span<const std::string_view> rows, std::uint8_t colour) {
  const int width = static_cast<int>(rows.front().size());
  const int height = static_cast<int>(rows.size());
  std::vector<std::uint8_t> pixels(width * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (rows[y][x] == '#') {
        pixels[y * width + x] = colour;
      }
    }
  }
  return PackImage(width, height, pixels);
}

// The plus sign's arms reach the edges of a cell's 9 x 9 interior.
constexpr std::string_view kCursorPicture[] = {"....#....", "....#....", "....#....", "....#....", "#########",
                                               "....#....", "....#....", "....#....", "....#...."};
// A diagonal cross, so that over the crosshair's plus it shows as a star.
constexpr std::string_view kMarkPicture[] = {"#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#....",
                                             "...#.#...", "..#...#..", ".#.....#.", "#.......#"};
// Centred on the axis, on the border line above the first row of cells.
constexpr std::string_view kAxisSignPicture[] = {"#########"};
constexpr std::string_view kArrowRightPicture[] = {"......#...", ".......#..", "........#.", "##########",
                                                   "........#.", ".......#..", "......#..."};
constexpr std::string_view kArrowLeftPicture[] = {"...#......", "..#.......", ".#........", "##########",
                                                  ".#........", "..#.......", "...#......"};
constexpr std::string_view kDigitOnePicture[] = {"..##..", ".###..", "####..", "..##..", "..##..",
                                                 "..##..", "..##..", "..##..", "######"};
constexpr std::string_view kDigitTwoPicture[] = {".#####.", "##...##", ".....##", "....##.", "...##..",
                                                 "..##...", ".##....", "##...##", "#######"};

}  // namespace

void BuildCursorSprite(Sprites& sprites) {
  sprites.cursorSprite = SpriteFromPicture(kCursorPicture, kCursorColour);
  sprites.cursorSpread = SpreadImage(sprites.cursorSprite);
}

void BuildMarkerSprites(Sprites& sprites) {
  sprites.arrowRightSprite = SpriteFromPicture(kArrowRightPicture, kMarkerColour);
  sprites.arrowLeftSprite = SpriteFromPicture(kArrowLeftPicture, kMarkerColour);
}

void BuildToolSprites(Sprites& sprites) {
  sprites.markSprite = SpriteFromPicture(kMarkPicture, kMarkColour);
  sprites.axisSprite = SpriteFromPicture(kAxisSignPicture, kAxisSignColour);
}

void BuildLogoSprites(Sprites& sprites) {
  for (int slot = 0; slot < static_cast<int>(sprites.logoSprites.size()); ++slot) {
    sprites.logoSprites[slot] = BuildLogoLetter(slot);
  }
  sprites.versionDigitSprites[0] = SpriteFromPicture(kDigitOnePicture, kVersionColour);
  sprites.versionDigitSprites[1] = SpriteFromPicture(kDigitTwoPicture, kVersionColour);
}

}  // namespace pm
