// The text grid drawn on the display: the text cursor, Locate, PrintText
// with its control codes, wrapping and scrolling.
#include <algorithm>
#include <cstring>

#include "platform/fatal_error.h"
#include "platform/font.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace pm {
namespace {

constexpr int kLastCursorRow = 24;  // the text window; below it the screen scrolls
constexpr int kTabWidth = 8;
constexpr int kLastScanLine = 31;

constexpr std::uint8_t kBellCode = 7;
constexpr std::uint8_t kTabCode = 9;
constexpr std::uint8_t kLineFeedCode = 10;
constexpr std::uint8_t kHomeCode = 11;
constexpr std::uint8_t kFormFeedCode = 12;
constexpr std::uint8_t kReturnCode = 13;
constexpr std::uint8_t kCursorRightCode = 28;
constexpr std::uint8_t kCursorLeftCode = 29;
constexpr std::uint8_t kCursorUpCode = 30;
constexpr std::uint8_t kCursorDownCode = 31;

// An absent value passes, so Locate can be called with any argument left out.
bool InRange(const std::optional<int>& value, int low, int high) { return !value || (*value >= low && *value <= high); }

}  // namespace

// All five arguments are checked before the first is stored, so a call that throws leaves the
// cursor as it was.
void Screen::Locate(std::optional<int> row, std::optional<int> column, std::optional<int> cursorVisible,
                    std::optional<int> startLine, std::optional<int> stopLine) {
  if (!InRange(row, 1, kLastCursorRow) || !InRange(column, 1, kTextColumns) || !InRange(cursorVisible, 0, 1) ||
      !InRange(startLine, 0, kLastScanLine) || !InRange(stopLine, 0, kLastScanLine)) {
    throw FatalError(kIllegalFunctionCall, "Locate");
  }
  if (row) cursorRow_ = *row;
  if (column) cursorColumn_ = *column;
  // A pending wrap belongs to the old position. Kept, it would send the next character to a new
  // line instead of the place just chosen.
  if (row || column) wrapPending_ = false;
  if (cursorVisible) cursorVisible_ = *cursorVisible;
  if (startLine) cursorStartLine_ = *startLine;
  if (stopLine) cursorStopLine_ = *stopLine;
}

void Screen::DrawGlyph(int row, int column, std::uint8_t code) {
  const Glyph& glyph = Cp437Glyphs()[code];
  Page& page = Active();
  const auto colour = static_cast<std::uint8_t>(textColour_);
  std::uint8_t* cell = page.pixels.data() + (row - 1) * kCellHeight * kPageWidth + (column - 1) * kCellWidth;
  for (int line = 0; line < kCellHeight; ++line, cell += kPageWidth) {
    const std::uint8_t bits = glyph[line];
    // Bit 7 is the leftmost pixel: bits of 0xC0 colour x = 0 and 1 and set the rest of the cell to
    // 0, which erases the glyph drawn there before.
    for (int x = 0; x < kCellWidth; ++x) cell[x] = (bits & (0x80 >> x)) ? colour : 0;
  }
  const int left = (column - 1) * kCellWidth, top = (row - 1) * kCellHeight;
  Changed({left, top, left + kCellWidth - 1, top + kCellHeight - 1});
}

void Screen::ScrollText() {
  Page& page = Active();
  std::uint8_t* top = page.pixels.data();
  constexpr int kRowBytes = kCellHeight * kPageWidth;
  // Source and destination overlap, hence memmove. Rows 2 to 24 move up to 1 to 23, then the
  // memset blanks row 24; pixels below that row stay put.
  std::memmove(top, top + kRowBytes, static_cast<std::size_t>(kRowBytes) * (kLastCursorRow - 1));
  std::memset(top + kRowBytes * (kLastCursorRow - 1), 0, kRowBytes);
  Changed({0, 0, kPageWidth - 1, kCellHeight * kLastCursorRow - 1});
}

void Screen::AdvanceLine() {
  wrapPending_ = false;
  cursorColumn_ = 1;
  if (cursorRow_ >= kLastCursorRow) {
    cursorRow_ = kLastCursorRow;
    ScrollText();
  } else {
    ++cursorRow_;
  }
}

// The wrap is delayed: a character in the last column leaves the cursor there with wrapPending_
// set, and the line advances only when more output needs it. A text that ends exactly at the end
// of row 24 therefore does not scroll the screen by itself.
void Screen::PutCharacter(std::uint8_t code) {
  if (wrapPending_) AdvanceLine();
  DrawGlyph(cursorRow_, cursorColumn_, code);
  if (cursorColumn_ == kTextColumns) {
    wrapPending_ = true;
  } else {
    ++cursorColumn_;
  }
}

// Returns true when the code was acted on; PrintText draws the character only on false.
bool Screen::ControlCode(std::uint8_t code) {
  switch (code) {
    case kBellCode:
      if (bell_ != nullptr) bell_->Ring();
      return true;
    case kTabCode: {
      // Tab stops are 8 columns apart, at 1, 9, 17 and so on. From column 5 this gives (4 / 8 + 1)
      // * 8 + 1 = 9; from column 73 it gives 81, past the last column, so the line advances
      // instead.
      const int next = ((cursorColumn_ - 1) / kTabWidth + 1) * kTabWidth + 1;
      if (wrapPending_ || next > kTextColumns) {
        AdvanceLine();
      } else {
        cursorColumn_ = next;
      }
      return true;
    }
    case kLineFeedCode:
    case kReturnCode:
      AdvanceLine();
      return true;
    case kHomeCode:
      cursorRow_ = 1;
      cursorColumn_ = 1;
      wrapPending_ = false;
      return true;
    case kFormFeedCode:
      ClearScreen();
      return true;
    case kCursorRightCode:
      // Past the last column the cursor goes to the start of the next row, but on row 24 it stays
      // where it is, as this move never scrolls.
      if (wrapPending_ || cursorColumn_ == kTextColumns) {
        if (cursorRow_ < kLastCursorRow) {
          ++cursorRow_;
          cursorColumn_ = 1;
        }
      } else {
        ++cursorColumn_;
      }
      wrapPending_ = false;
      return true;
    case kCursorLeftCode:
      if (cursorColumn_ > 1) {
        --cursorColumn_;
      } else if (cursorRow_ > 1) {
        --cursorRow_;
        cursorColumn_ = kTextColumns;
      }
      wrapPending_ = false;
      return true;
    case kCursorUpCode:
      cursorRow_ = std::max(1, cursorRow_ - 1);
      return true;
    case kCursorDownCode:
      cursorRow_ = std::min(kLastCursorRow, cursorRow_ + 1);
      return true;
    default:
      return false;
  }
}

void Screen::PrintText(std::string_view text, bool endLine) {
  // A text that would run past column 80 starts on a fresh row, unless the
  // row is fresh already; only then does it wrap mid-text.
  const std::size_t room = wrapPending_ ? 0 : static_cast<std::size_t>(kTextColumns - cursorColumn_ + 1);
  if (cursorColumn_ != 1 && text.size() > room) AdvanceLine();
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (!ControlCode(code)) PutCharacter(code);
  }
  if (endLine) AdvanceLine();
}

}  // namespace pm
