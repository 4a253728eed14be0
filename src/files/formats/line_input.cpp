#include "files/formats/line_input.h"

#include <string_view>

namespace pm {

// The other edit codes the field acts on, beside its exit keys.
namespace edit {
constexpr int kBackspace = character::kBackspace;
constexpr int kFirstPrintable = 32, kLastPrintable = 254;
constexpr int kHome = -71, kLeft = -75, kRight = -77, kEnd = -79, kInsert = -82, kDelete = -83;
}  // namespace edit

namespace {

// The cursor's bottom scan line; Insert shows a half-height block above it,
// overwrite a two-line underline.
constexpr int kCursorStopLine = 7;
constexpr char kBlank = ' ';

// One byte: its character code. Two bytes (a zero and the scan code): the
// scan code negated, so the two kinds of key never share a code.
int EditCode(std::string_view keyString) {
  const auto last = static_cast<unsigned char>(keyString.back());
  return keyString.size() == 1 ? last : -static_cast<int>(last);
}

std::string ReadKey(Machine& pc) {
  std::string key;
  while (key.empty()) key = pc.PollKey();
  return key;
}

}  // namespace

void EditField(Machine& pc, std::string& text, int firstColumn, int lastColumn, int row, int& exitKey) {
  Screen& screen = pc.screen();
  const int width = lastColumn - firstColumn + 1;
  // Trailing spaces come back here, so a caller's next call sees the same
  // field the last one showed.
  std::string field = text.substr(0, static_cast<std::size_t>(width));
  field.resize(static_cast<std::size_t>(width), kBlank);

  // The previous call of the caller's loop left the text cursor where this
  // call should go on; a prompt printed with a line end leaves it in column 1.
  int position = screen.CursorColumn() - firstColumn + 1;
  if (position < 1) position = 1;
  if (position > width) position = width;

  screen.Locate(row, firstColumn);
  screen.PrintText(field, false);

  bool insert = false;
  const auto at = [&field](int place) -> char& { return field[static_cast<std::size_t>(place - 1)]; };
  const auto printFrom = [&](int place) { screen.PrintText(std::string_view(field).substr(place - 1), false); };
  // Removes the character at `place`, closing the gap with a blank at the end.
  const auto closeUp = [&](int place) {
    field.erase(static_cast<std::size_t>(place - 1), 1);
    field.push_back(kBlank);
  };

  bool leave = false;
  while (!leave) {
    screen.Locate(row, firstColumn + position - 1, 1);
    const int code = EditCode(ReadKey(pc));
    exitKey = code;

    if (code == edit::kBackspace) {
      --position;
      screen.Locate(row, firstColumn + position - 1, 0);
      if (position > 0) {
        if (insert) {
          closeUp(position);
        } else {
          at(position) = kBlank;
        }
        printFrom(position);
      }
    } else if (FieldClosed(code)) {
      leave = true;
    } else if (code >= edit::kFirstPrintable && code <= edit::kLastPrintable) {
      screen.Locate({}, {}, 0);
      const char typed = static_cast<char>(code);
      if (insert) {
        field.insert(static_cast<std::size_t>(position - 1), 1, typed);
        field.pop_back();
        printFrom(position);
      } else {
        at(position) = typed;
        screen.PrintText(std::string_view(&typed, 1), false);
      }
      ++position;
    } else if (code == edit::kLeft) {
      --position;
    } else if (code == edit::kRight) {
      ++position;
    } else if (code == edit::kHome) {
      position = 1;
    } else if (code == edit::kEnd) {
      const auto lastText = field.find_last_not_of(kBlank);
      position = lastText == std::string::npos ? 1 : static_cast<int>(lastText) + 2;
      if (position > width) position = width;
    } else if (code == edit::kInsert) {
      insert = !insert;
      if (insert) {
        screen.Locate({}, {}, {}, kCursorStopLine / 2, kCursorStopLine);
      } else {
        screen.Locate({}, {}, {}, kCursorStopLine - 1, kCursorStopLine);
      }
    } else if (code == edit::kDelete) {
      closeUp(position);
      screen.Locate({}, {}, 0);
      printFrom(position);
    } else {
      // A key the field does not handle leaves it; the caller's loop decides.
      leave = true;
    }
    if (position < 1 || position > width) leave = true;
  }

  const auto end = field.find_last_not_of(kBlank);
  text = end == std::string::npos ? std::string{} : field.substr(0, end + 1);
}

}  // namespace pm
