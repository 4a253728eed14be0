/*
 * Paints a line of text into a frame's pixels and interprets the keystroke that answers it. The
 * whole-frame painters go through the single-row one, so a caller working row by row gets the same
 * pixels. No state is kept between calls.
 */
#include "platform/hosts/close_question.h"

#include "platform/font.h"

namespace pm {
namespace {

constexpr int kMessageRow = 23;
constexpr int kMessageLineWidth = 60;
constexpr std::uint8_t kQuestionColour = 7;
constexpr std::uint8_t kBlankColour = 0;

// Text rows count from 1, so 22 rows of cells lie above row 23.
constexpr int kMessageTop = (kMessageRow - 1) * kCellHeight;

}  // namespace

void OverlayCloseQuestion(Page& frame) { OverlayMessageLine(frame, kCloseQuestion); }

void OverlayMessageLine(Page& frame, std::string_view text) {
  for (int y = kMessageTop; y < kMessageTop + kCellHeight; ++y) {
    OverlayMessageLineRow(text, y, &frame.pixels[static_cast<std::size_t>(y) * kPageWidth]);
  }
}

void OverlayMessageLineRow(std::string_view text, int y, std::uint8_t* row) {
  // Negative for a pixel row above the message line, which the check below rejects.
  const int line = y - kMessageTop;
  if (line < 0 || line >= kCellHeight) return;
  for (int column = 0; column < kMessageLineWidth; ++column) {
    // Past the end of the text the line is blank.
    const auto code = static_cast<std::uint8_t>(
        static_cast<std::size_t>(column) < text.size() ? text[static_cast<std::size_t>(column)] : ' ');
    const std::uint8_t bits = Cp437Glyphs()[code][static_cast<std::size_t>(line)];
    std::uint8_t* pixel = row + column * kCellWidth;
    // The glyph's top bit is its leftmost pixel: bits 0xC0 light pixels 0 and 1.
    for (int bit = 0; bit < kCellWidth; ++bit)
      pixel[bit] = (bits & (0x80 >> bit)) != 0 ? kQuestionColour : kBlankColour;
  }
}

PageRect CloseQuestionRect() {
  // Both corners are inclusive, hence the two subtractions of 1.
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
