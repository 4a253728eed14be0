// Builds key sessions for the editor in the scripted-run language, keeping
// track of where the crosshair is and which colours are set, so a test can
// say "paint these cells" or "save this rectangle" and get the keys a user
// would press. The same tokens can be replayed into a real window.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace pm::peers {

constexpr int kTabletColumns = 40;
constexpr int kTabletRows = 30;
constexpr int kColours = 16;

struct Cell {
  int column = 0;  // 0..39
  int row = 0;     // 0..29
  int colour = 0;
};

// A rectangle of tablet cells, which is also the image-window rectangle a
// save of it captures.
struct CellRect {
  int column = 0;
  int row = 0;
  int width = kTabletColumns;
  int height = kTabletRows;
};

class KeyScript {
 public:
  const std::vector<std::string>& Tokens() const { return tokens_; }
  std::string Text() const {
    std::string text;
    for (const std::string& token : tokens_) text += token + "\n";
    return text;
  }
  int CurrentColour() const { return colour_; }

  KeyScript& Key(const std::string& token, int times = 1) {
    for (int i = 0; i < times; ++i) tokens_.push_back(token);
    return *this;
  }
  KeyScript& Type(const std::string& text) { return Key("\"" + text + "\""); }

  // The chooser steps one colour on for each Down, 15 wrapping to 0.
  KeyScript& ChooseColour(int colour) {
    Key("F2").Key("Down", (colour - colour_ + kColours) % kColours).Key("Esc");
    colour_ = colour;
    return *this;
  }
  // F3 chooses the colour the same way and makes it the background.
  KeyScript& ChooseBackground(int colour) {
    Key("F3").Key("Down", (colour - colour_ + kColours) % kColours).Key("Esc");
    colour_ = colour;
    return *this;
  }

  KeyScript& MoveTo(int column, int row) {
    Key(column > column_ ? "Right" : "Left", std::abs(column - column_));
    Key(row > row_ ? "Down" : "Up", std::abs(row - row_));
    column_ = column;
    row_ = row;
    return *this;
  }

  // Sets the cells colour by colour, so each colour is chosen once, visiting
  // each colour's cells row by row in a serpentine.
  KeyScript& Paint(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
      if (a.colour != b.colour) return a.colour < b.colour;
      if (a.row != b.row) return a.row < b.row;
      return (a.row % 2 == 0) ? a.column < b.column : a.column > b.column;
    });
    for (const Cell& cell : cells) {
      if (cell.colour != colour_) ChooseColour(cell.colour);
      MoveTo(cell.column, cell.row).Key("Space");
    }
    return *this;
  }

  // The crop keys for `rect`: the top and left lines first, then Space and
  // the bottom and right lines, then Escape to accept.
  KeyScript& Crop(const CellRect& rect) {
    Key("Right", rect.column).Key("Down", rect.row).Key("Space");
    Key("Left", kTabletColumns - rect.column - rect.width).Key("Up", kTabletRows - rect.row - rect.height);
    return Key("Esc");
  }

  // F10, F2 with the crop, an option letter and the names, ending back in
  // the main loop. Option "C" writes NAME.img and NAME.bas, "A" only the image
  // file; the array keeps the name the field offers, IMAGE.
  KeyScript& Save(const CellRect& rect, const std::string& option, const std::string& fileName) {
    Key("F10").Key("F2").Crop(rect).Type(option).Type(fileName).Key("Enter");
    if (option == "B" || option == "C") Key("Enter");
    return Key("Esc");
  }

 private:
  std::vector<std::string> tokens_;
  int column_ = 0;
  int row_ = 0;
  int colour_ = 0;
};

}  // namespace pm::peers
