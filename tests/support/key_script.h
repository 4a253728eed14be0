// Test support: key sessions for the editor in the scripted-run language.
// KeyScript keeps track of where the crosshair is and which colour is
// current, so a test can say "paint these cells" or "save this rectangle"
// and get the keys a user would press; the same tokens can be replayed into
// a real window. The free functions below build the common snippets with it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/work_area.h"
#include "platform/screen.h"

namespace pm::test {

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
  // Starting from the editor as it starts: the crosshair on cell (0, 0) and
  // `currentColour` current (0 unless a test has chosen one already).
  explicit KeyScript(int currentColour = 0) : colour_(currentColour) {}

  const std::vector<std::string>& Tokens() const { return tokens_; }
  // One token a line.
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
  KeyScript& ChooseColour(int colour) { return Choose("F2", colour); }
  // F3 chooses the colour the same way and makes it the background.
  KeyScript& ChooseBackground(int colour) { return Choose("F3", colour); }

  // Right or Left first, then Down or Up, never wrapping round the edges.
  KeyScript& MoveTo(int column, int row) {
    Key(column > column_ ? "Right" : "Left", std::abs(column - column_));
    Key(row > row_ ? "Down" : "Up", std::abs(row - row_));
    column_ = column;
    row_ = row;
    return *this;
  }

  // Sets the cells in the order given, choosing a colour whenever the next
  // cell's differs from the current one.
  KeyScript& PaintInOrder(const std::vector<Cell>& cells) {
    for (const Cell& cell : cells) {
      if (cell.colour != colour_) ChooseColour(cell.colour);
      MoveTo(cell.column, cell.row).Key("Space");
    }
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
    return PaintInOrder(cells);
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
  KeyScript& Choose(const std::string& chooserKey, int colour) {
    Key(chooserKey).Key("Down", (colour - colour_ + kColourCount) % kColourCount).Key("Esc");
    colour_ = colour;
    return *this;
  }

  std::vector<std::string> tokens_;
  int column_ = 0;
  int row_ = 0;
  int colour_ = 0;
};

// `token` n times, each followed by a space.
inline std::string Repeat(std::string_view token, int n) {
  std::string script;
  for (int i = 0; i < n; ++i) script += std::string(token) + " ";
  return script;
}

// F2, Down as often as it takes from colour `from`, Escape: the current
// colour becomes `colour`.
inline std::string ChooseColourScript(int colour, int from = 0) { return KeyScript(from).ChooseColour(colour).Text(); }

// Keys that paint the cells in order, from the editor as it starts.
inline std::string PaintScript(const std::vector<Cell>& cells) { return KeyScript().PaintInOrder(cells).Text(); }

// A drawing that reaches every corner of the tablet, in several colours.
inline const std::vector<Cell> kSampleDrawing = {{0, 0, 4},   {5, 3, 15}, {39, 0, 9},
                                                 {20, 15, 8}, {0, 29, 2}, {39, 29, 14}};

}  // namespace pm::test
