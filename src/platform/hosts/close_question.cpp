#include "platform/hosts/close_question.h"

#include <string>

#include "platform/font.h"

namespace pm {
namespace {

constexpr int kMessageRow = 23;
constexpr int kMessageLineWidth = 60;
constexpr std::uint8_t kQuestionColour = 7;
constexpr std::uint8_t kBlankColour = 0;

void DrawCell(Page& frame, int row, int column, std::uint8_t code) {
  const Glyph& glyph = Cp437Glyphs()[code];
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  for (int line = 0; line < kCellHeight; ++line) {
    std::uint8_t* pixel = &frame.pixels[static_cast<std::size_t>(top + line) * kPageWidth + left];
    for (int bit = 0; bit < kCellWidth; ++bit) {
      pixel[bit] = (glyph[static_cast<std::size_t>(line)] & (0x80 >> bit)) != 0 ? kQuestionColour : kBlankColour;
    }
  }
}

}  // namespace

void OverlayCloseQuestion(Page& frame) { OverlayMessageLine(frame, kCloseQuestion); }

void OverlayMessageLine(Page& frame, std::string_view text) {
  std::string line(text);
  line.resize(kMessageLineWidth, ' ');
  for (int column = 1; column <= kMessageLineWidth; ++column) {
    DrawCell(frame, kMessageRow, column, static_cast<std::uint8_t>(line[static_cast<std::size_t>(column - 1)]));
  }
}

PageRect CloseQuestionRect() {
  return {0, (kMessageRow - 1) * kCellHeight, kMessageLineWidth * kCellWidth - 1, kMessageRow * kCellHeight - 1};
}

std::optional<CloseAnswer> CloseAnswerOf(KeyStroke key) {
  switch (key.charCode) {
    case 'Y':
    case 'y':
      return CloseAnswer::Quit;
    case 'N':
    case 'n':
    case character::kEscape:
      return CloseAnswer::GoOn;
    default:
      return std::nullopt;
  }
}

}  // namespace pm
