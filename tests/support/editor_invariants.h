// Test support: what must hold whenever the editor is back in its main loop,
// and what every file it writes must look like. The figures are written out here rather than
// taken from the editor's headers, so a wrong constant there is caught too.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "editor/work_area.h"
#include "files/formats/image_array.h"
#include "platform/screen.h"

namespace pm::test {

constexpr int kUnsetCropStart = 999, kUnsetCropEnd = 0;

// The colour of pixel (x, y) of an ImageArray: bit 7 - x % 8 of plane p's
// byte is bit p of the colour.
inline int ImagePixel(const ImageArray& image, int x, int y) {
  const int rowBytes = (ImageWidth(image) + 7) / 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    const std::uint8_t byte = ImageByte(image, 4 + (y * 4 + plane) * rowBytes + x / 8);
    colour |= ((byte >> (7 - x % 8)) & 1) << plane;
  }
  return colour;
}

// The state's fields, the crosshair's cell and the whole tablet against the
// image window, with the crosshair and the tools' mark and axis sign XORed
// where the editor says they are. Empty when everything holds, else what was
// wrong first.
inline std::string CheckEditingScreen(const Editor& editor) {
  const EditorState& s = editor.state;
  const Screen& screen = editor.pc.screen();
  std::ostringstream fault;
  const auto stepOnGrid = [](int value, int last) {
    return value >= 1 && value <= last && (value - 1) % kTabletCellPitch == 0;
  };
  if (!stepOnGrid(s.cursorX, kLastCellX) || !stepOnGrid(s.cursorY, kLastCellY)) {
    fault << "cursor at (" << s.cursorX << ", " << s.cursorY << ")";
    return fault.str();
  }
  if (s.currentColour < 0 || s.currentColour > 15 || s.backgroundColour < 0 || s.backgroundColour > 15) {
    fault << "colours " << s.currentColour << " / " << s.backgroundColour;
    return fault.str();
  }
  if (s.imageSaved != 0 && s.imageSaved != 1) return "imageSaved " + std::to_string(s.imageSaved);
  const bool unset = s.cropTop == kUnsetCropStart && s.cropBottom == kUnsetCropEnd && s.cropLeft == kUnsetCropStart &&
                     s.cropRight == kUnsetCropEnd;
  const bool inside = kImageLeft <= s.cropLeft && s.cropLeft <= s.cropRight && s.cropRight <= kImageRight &&
                      kImageTop <= s.cropTop && s.cropTop <= s.cropBottom && s.cropBottom <= kImageBottom;
  if (!unset && !inside) {
    fault << "crop fields top " << s.cropTop << " bottom " << s.cropBottom << " left " << s.cropLeft << " right "
          << s.cropRight;
    return fault.str();
  }
  if (screen.Mode() != kGraphicsScreenMode || screen.ActivePage() != 0 || screen.VisualPage() != 0) {
    fault << "screen mode " << screen.Mode() << " pages " << screen.ActivePage() << "/" << screen.VisualPage();
    return fault.str();
  }

  // Row by row, the tablet as it must look: grid lines in colour 7, each
  // cell's 9 x 9 interior in its image-window pixel's colour, and over the
  // crosshair's cell the cursor sprite XORed on top, as the tools' marks are.
  const Page& page = screen.PageAt(0);
  const ImageArray& cursor = editor.sprites.cursorSprite;
  const int cursorWidth = ImageWidth(cursor), cursorHeight = ImageHeight(cursor);
  const DrawingTools& tools = editor.tools;
  const ImageArray& mark = editor.sprites.markSprite;
  const ImageArray& sign = editor.sprites.axisSprite;
  std::uint8_t expected[kTabletRight + 1];
  for (int y = 0; y <= kTabletBottom; ++y) {
    if (y % kTabletCellPitch == 0) {
      std::memset(expected, kGridColour, sizeof expected);
    } else {
      for (int x = 0; x <= kTabletRight; ++x) {
        expected[x] = x % kTabletCellPitch == 0
                          ? kGridColour
                          : page.At(kImageLeft + x / kTabletCellPitch, kImageTop + y / kTabletCellPitch);
      }
    }
    if (y >= s.cursorY && y < s.cursorY + cursorHeight) {
      for (int x = 0; x < cursorWidth; ++x) {
        expected[s.cursorX + x] ^= static_cast<std::uint8_t>(ImagePixel(cursor, x, y - s.cursorY));
      }
    }
    // The mark's sprite over its cell's interior, and the mirror axis's sign
    // centred on the axis (x = 5 axisSum + 5) on the top border.
    const int markX = 1 + 10 * tools.mark.cell.column, markY = 1 + 10 * tools.mark.cell.row;
    if (tools.mark.set && y >= markY && y < markY + ImageHeight(mark)) {
      for (int x = 0; x < ImageWidth(mark); ++x) {
        expected[markX + x] ^= static_cast<std::uint8_t>(ImagePixel(mark, x, y - markY));
      }
    }
    if (tools.symmetry.on && y == 0) {
      const int signX = 5 * tools.symmetry.axisSum + 5 - ImageWidth(sign) / 2;
      for (int x = 0; x < ImageWidth(sign); ++x) {
        expected[signX + x] ^= static_cast<std::uint8_t>(ImagePixel(sign, x, 0));
      }
    }
    // The onion skin: a 3 x 3 dot in the middle of every cell empty in this
    // frame and set in the one before, XORed so that it shows that colour.
    const int dotRow = y % kTabletCellPitch;
    if (editor.frameOverlays.onionSkin && editor.currentFrame > 0 && dotRow >= 4 && dotRow <= 6) {
      const Drawing& previous = editor.sheet.Frame(editor.currentFrame - 1);
      const int row = y / kTabletCellPitch;
      for (int column = 0; column < kDrawingWidth; ++column) {
        const int here = page.At(kImageLeft + column, kImageTop + row);
        const int before = previous.At(column, row);
        if (here != s.backgroundColour || before == s.backgroundColour) continue;
        for (int x = 4; x <= 6; ++x) {
          expected[column * kTabletCellPitch + x] ^= static_cast<std::uint8_t>(s.backgroundColour ^ before);
        }
      }
    }
    const std::uint8_t* shown = &page.pixels[static_cast<std::size_t>(y) * kPageWidth];
    if (std::memcmp(shown, expected, sizeof expected) == 0) continue;
    for (int x = 0; x <= kTabletRight; ++x) {
      if (shown[x] == expected[x]) continue;
      fault << "tablet pixel (" << x << ", " << y << ") is " << int{shown[x]} << ", expected " << int{expected[x]}
            << (x % kTabletCellPitch == 0 || y % kTabletCellPitch == 0 ? " (grid line)"
                                                                       : " (the image window's pixel)");
      return fault.str();
    }
  }
  return "";
}

inline int WordAt(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]) | static_cast<std::uint8_t>(bytes[offset + 1]) << 8;
}

// A memory image as a save writes it: the 7-byte header, a length of twice
// the image's bytes, an image of 1..40 x 1..30, and zero bytes after it.
inline std::string CheckImageFile(std::string_view bytes) {
  if (bytes.size() < 11 || static_cast<std::uint8_t>(bytes[0]) != 0xFD) return "no memory-image header";
  const int length = WordAt(bytes, 5);
  if (bytes.size() != static_cast<std::size_t>(7 + length)) {
    return "length word " + std::to_string(length) + " for " + std::to_string(bytes.size()) + " bytes";
  }
  const int width = WordAt(bytes, 7), height = WordAt(bytes, 9);
  if (width < 1 || width > kTabletColumns || height < 1 || height > kTabletRows) {
    return "image of " + std::to_string(width) + " x " + std::to_string(height);
  }
  const int imageBytes = ImageArrayBytes(width, height);
  if (length != 2 * imageBytes) return "length " + std::to_string(length) + " is not four times the words";
  for (std::size_t i = 7 + static_cast<std::size_t>(imageBytes); i < bytes.size(); ++i) {
    if (bytes[i] != 0) return "a non-zero byte after the image";
  }
  return "";
}

// BASIC's number text: the sign place, the digits, one space.
inline std::string NumberText(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// The number written at the start of `text` as NumberText writes one, if
// there is one there and it is a signed 16-bit word.
inline std::optional<long> LeadingNumber(std::string_view text) {
  if (text.empty() || (text[0] != ' ' && text[0] != '-')) return std::nullopt;
  long value = 0;
  std::size_t i = 1;
  for (; i < text.size() && i < 7 && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  if (text[0] == '-') value = -value;
  if (i == 1 || value < -32768 || value > 32767) return std::nullopt;
  if (text.substr(0, NumberText(value).size()) != NumberText(value)) return std::nullopt;
  return value;
}

// A generated source program, line by line: the comment block, the DIM of
// N + 1, the N + 1 assignments three to a line whose words form an image of
// 1..40 x 1..30 followed by a 0, then SCREEN 9 and the PUT.
inline std::string CheckSourceProgram(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) return "text after the last CR LF";
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  constexpr std::size_t kCommentLines = 12;
  if (lines.size() < kCommentLines + 4) return std::to_string(lines.size()) + " lines";
  for (std::size_t i = 0; i < kCommentLines; ++i) {
    if (lines[i].empty() || lines[i][0] != '\'') return "line " + std::to_string(i + 1) + " is no comment";
  }
  const std::string putPrefix = "PUT (100,100),";
  if (lines.back().rfind(putPrefix, 0) != 0) return "no PUT line at the end";
  const std::string name = lines.back().substr(putPrefix.size());
  if (lines[lines.size() - 2] != "SCREEN 9") return "no SCREEN 9 before the PUT";

  std::vector<long> words;
  for (std::size_t i = kCommentLines + 1; i + 2 < lines.size(); ++i) {
    std::string_view rest = lines[i];
    for (int item = 0; !rest.empty(); ++item) {
      if (item > 0) {
        if (rest.rfind(" :", 0) != 0) return "items not joined by \" :\" on line " + std::to_string(i + 1);
        rest.remove_prefix(2);
      }
      const std::string head = name + "(" + NumberText(static_cast<long>(words.size())) + ") = ";
      if (rest.rfind(head, 0) != 0)
        return "line " + std::to_string(i + 1) + " does not assign word " + std::to_string(words.size());
      rest.remove_prefix(head.size());
      const std::optional<long> value = LeadingNumber(rest);
      if (!value) return "no number after \"" + head + "\" on line " + std::to_string(i + 1);
      rest.remove_prefix(NumberText(*value).size());
      words.push_back(*value);
      if (item == 2 && !rest.empty()) return "more than three items on line " + std::to_string(i + 1);
    }
  }
  if (words.size() < 5) return std::to_string(words.size()) + " words";
  const long width = words[0], height = words[1];
  if (width < 1 || width > kTabletColumns || height < 1 || height > kTabletRows) {
    return "image of " + std::to_string(width) + " x " + std::to_string(height);
  }
  const auto n = static_cast<std::size_t>(ImageArrayElements(static_cast<int>(width), static_cast<int>(height)));
  if (words.size() != n + 1 || words[n] != 0)
    return std::to_string(words.size()) + " words for N = " + std::to_string(n);
  const std::string dim = "DIM " + name + "(" + NumberText(static_cast<long>(n + 1)) + ")";
  const std::string& dimLine = lines[kCommentLines];
  // A name with a type character of its own keeps it; any other is declared
  // an integer array, so that the program shows the image when it runs.
  const bool typed = !name.empty() && std::string_view("%&!#$").find(name.back()) != std::string_view::npos;
  if (dimLine != (typed ? dim : dim + " AS INTEGER")) return "DIM line \"" + dimLine + "\"";
  return "";
}

}  // namespace pm::test
