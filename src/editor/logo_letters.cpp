// The art of the title logo. Each letter is drawn upright as a mask of its
// strokes; the builder adds the light edge and the slant, so every letter
// gets the same style by construction.
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "editor/sprites.h"

namespace pm {

namespace {

constexpr std::uint8_t kStrokeColour = 9;
constexpr std::uint8_t kEdgeColour = 7;

struct LetterArt {
  int offset;                                 // columns left free in the slot before the letter's bottom row
  std::span<const std::string_view> strokes;  // upright, '#' a stroke pixel
};

// The initials are 12 stroke rows high and the others 7; the edge above the
// top stroke fills the sprite's first row, so every letter ends on the
// sprite's last row, its word's baseline.
constexpr std::string_view kP[] = {"#######.", "########", "##....##", "##....##", "##....##", "########",
                                   "#######.", "##......", "##......", "##......", "##......", "##......"};
constexpr std::string_view kI[] = {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "######"};
constexpr std::string_view kX[] = {"##.......##", ".##.....##.", "..##...##..", "...##.##...",
                                   "..##...##..", ".##.....##.", "##.......##"};
constexpr std::string_view kE[] = {"########", "##......", "##......", "######..", "##......", "##......", "########"};
constexpr std::string_view kL[] = {"##......", "##......", "##......", "##......", "##......", "##......", "########"};
constexpr std::string_view kM[] = {"###.....###", "####...####", "##.##.##.##", "##..###..##",
                                   "##...#...##", "##.......##", "##.......##", "##.......##",
                                   "##.......##", "##.......##", "##.......##", "##.......##"};
constexpr std::string_view kA[] = {".#######.", "##.....##", "##.....##", "#########",
                                   "##.....##", "##.....##", "##.....##"};
constexpr std::string_view kS[] = {".#####.", "##...##", "##.....", ".#####.", ".....##", "##...##", ".#####."};
// The O's slot is the narrowest, and the slant leaves it least room at the
// top, so its right side leans a little less than the left.
constexpr std::string_view kO[] = {".###", "##..#", "##..##", "##..##", "##..##", "##..##", ".####"};
constexpr std::string_view kN[] = {"##....##", "###...##", "##.#..##", "##..#.##", "##...###", "##....##", "##....##"};
constexpr std::string_view kR[] = {"#######.", "##....##", "##....##", "#######.", "##..##..", "##...##.", "##....##"};
constexpr std::string_view kY[] = {"##....##", "##....##", ".##..##.", "..####..", "...##...", "...##...", "...##..."};

constexpr LetterArt kLetters[] = {{0, kP}, {2, kI}, {0, kX}, {0, kE}, {0, kL}, {0, kM},
                                  {0, kA}, {0, kS}, {0, kO}, {0, kN}, {0, kR}, {0, kY}};

bool IsStroke(std::span<const std::string_view> strokes, int row, int column) {
  if (row < 0 || row >= static_cast<int>(strokes.size()) || column < 0) {
    return false;
  }
  const std::string_view line = strokes[row];
  return column < static_cast<int>(line.size()) && line[column] == '#';
}

}  // namespace

ImageArray BuildLogoLetter(int slot) {
  const LogoSlot& size = kLogoSlots.at(slot);
  const LetterArt& art = kLetters[slot];
  // Sprite row r shows stroke row r - 1.
  const int firstStrokeRow = size.height - static_cast<int>(art.strokes.size());
  std::vector<std::uint8_t> pixels(size.width * size.height, 0);
  for (int row = 0; row < size.height; ++row) {
    const int strokeRow = row - firstStrokeRow;
    const int slant = size.height - 1 - row;
    for (int column = 0; column <= size.width; ++column) {
      std::uint8_t colour = 0;
      if (IsStroke(art.strokes, strokeRow, column)) {
        colour = kStrokeColour;
      } else if (IsStroke(art.strokes, strokeRow + 1, column) || IsStroke(art.strokes, strokeRow, column - 1)) {
        colour = kEdgeColour;
      }
      if (colour == 0) {
        continue;
      }
      const int x = art.offset + column + slant;
      if (x >= size.width) {
        throw std::logic_error("a logo letter is wider than its slot");
      }
      pixels[row * size.width + x] = colour;
    }
  }
  return PackImage(size.width, size.height, pixels);
}

}  // namespace pm
