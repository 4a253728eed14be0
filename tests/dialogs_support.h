// Helpers for the dialogs' scripted-run tests: reading the text grid back
// from a page, comparing drawings, scripts that paint cells, and image files
// written straight to disk.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/image_array.h"
#include "files/memory_image_file.h"
#include "platform/screen.h"

namespace pm::test {

// One 8 x 14 text cell as a bit mask: bit x of row y is set where the cell's
// pixel is not colour 0.
using CellMask = std::array<std::uint8_t, kCellHeight>;

inline CellMask MaskOfCell(const Page& page, int row, int column) {
  CellMask mask{};
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (page.At(left + x, top + y) != 0) mask[y] |= static_cast<std::uint8_t>(1u << x);
    }
  }
  return mask;
}

// Every character's glyph as the platform's own PrintText draws it, so that a
// test reads back exactly what the program printed. Codes that act instead of
// drawing have none.
inline const std::array<std::optional<CellMask>, 256>& GlyphMasks() {
  static const std::array<std::optional<CellMask>, 256> masks = [] {
    std::array<std::optional<CellMask>, 256> result{};
    Screen screen;
    screen.SetScreen(9, 0, 0);
    screen.SetTextColour(15);
    for (int code = 0; code < 256; ++code) {
      const bool acts = code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
      if (acts) continue;
      screen.Locate(1, 1);
      screen.PrintText(std::string(1, static_cast<char>(code)), false);
      result[code] = MaskOfCell(screen.PageAt(0), 1, 1);
    }
    return result;
  }();
  return masks;
}

// The characters shown from (row, column) on. A blank cell reads as a space;
// a cell that matches no glyph reads as '\0', which no expected text holds.
inline std::string ReadText(const Page& page, int row, int column, int length) {
  const auto& glyphs = GlyphMasks();
  std::string text;
  for (int i = 0; i < length; ++i) {
    const CellMask mask = MaskOfCell(page, row, column + i);
    char found = '\0';
    // Printable codes first, so that a blank cell is a space, not code 0.
    for (int n = 0; n < 256; ++n) {
      const int code = (n + 32) % 256;
      if (glyphs[code] && *glyphs[code] == mask) {
        found = static_cast<char>(code);
        break;
      }
    }
    text.push_back(found);
  }
  return text;
}

// The colour of a text cell's glyph pixels; -1 for a blank cell.
inline int TextColourAt(const Page& page, int row, int column) {
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (page.At(left + x, top + y) != 0) return page.At(left + x, top + y);
    }
  }
  return -1;
}

// The help panel's interior as shown: row 2 and rows 4 to 14, 17 characters
// each from column 63.
inline std::vector<std::string> PanelRows(const Page& page) {
  std::vector<std::string> rows{ReadText(page, 2, 63, 17)};
  for (int row = 4; row <= 14; ++row) rows.push_back(ReadText(page, row, 63, 17));
  return rows;
}

// The 60 columns of the message line.
inline std::string MessageLine(const Page& page) { return ReadText(page, 23, 1, 60); }

// Where two pages' drawings differ (the tablet with its grid, x 0..400 and
// y 0..300, and the image window's interior); empty when they are the same.
inline std::string DrawingDifference(const Page& expected, const Page& actual) {
  int differing = 0;
  std::ostringstream first;
  const auto compare = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (expected.At(x, y) == actual.At(x, y)) continue;
        if (differing++ == 0) {
          first << "pixel (" << x << "," << y << ") is " << int{actual.At(x, y)} << ", expected "
                << int{expected.At(x, y)};
        }
      }
    }
  };
  compare(0, 0, 400, 300);
  compare(426, 21, 465, 50);
  if (differing == 0) return "";
  return first.str() + " (" + std::to_string(differing) + " pixels differ)";
}

// The colour a tablet cell shows, read at its top-left interior pixel, which
// the crosshair never covers.
inline int TabletCell(const Page& page, int column, int row) { return page.At(10 * column + 1, 10 * row + 1); }

inline int ImageWindowPixel(const Page& page, int column, int row) { return page.At(426 + column, 21 + row); }

// `key` `times` times, each followed by a space, for scripts.
inline std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

struct PaintedCell {
  int column;
  int row;
  int colour;
};

// Keys that paint the cells in order, starting from the editor as it starts
// (crosshair on cell (0, 0), current colour 0): F2 and Down steps through the
// colours, arrows to the cell, Space.
inline std::string PaintScript(const std::vector<PaintedCell>& cells) {
  std::string script;
  int column = 0, row = 0, colour = 0;
  for (const PaintedCell& cell : cells) {
    if (cell.colour != colour) {
      script += " F2";
      for (int i = 0; i < (cell.colour - colour + 16) % 16; ++i) script += " Down";
      script += " Esc";
      colour = cell.colour;
    }
    for (; column < cell.column; ++column) script += " Right";
    for (; column > cell.column; --column) script += " Left";
    for (; row < cell.row; ++row) script += " Down";
    for (; row > cell.row; --row) script += " Up";
    script += " Space";
  }
  return script + " ";
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An image file as a save of a width x height capture would write it (the
// image followed by as many zero bytes). `pixels` row by row.
inline void WriteImageFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels) {
  ImageArray buffer = NewImageBuffer();
  const ImageArray image = PackImage(width, height, pixels);
  std::copy(image.begin(), image.end(), buffer.begin());
  if (const FileResult failed = SaveMemoryImage(path, buffer, 2 * ImageArrayBytes(width, height))) {
    ADD_FAILURE() << "could not write " << path << ": " << failed->message;
  }
}

// A memory-image file from its parts, for files no save would write.
inline std::string MemoryImageBytes(int length, const std::vector<std::uint8_t>& data) {
  std::string bytes{'\xFD', '\x3C', '\x1F', '\0', '\0'};
  bytes.push_back(static_cast<char>(length & 0xFF));
  bytes.push_back(static_cast<char>(length >> 8));
  bytes.append(data.begin(), data.end());
  return bytes;
}

}  // namespace pm::test
