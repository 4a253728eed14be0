#include "files/formats/basic_words.h"

namespace pm {

namespace {

constexpr int kItemsPerLine = 3;
// BASIC's type characters: a name ending in one already has its type, and
// "AS INTEGER" after it would be an error.
constexpr std::string_view kTypeCharacters = "%&!#$";

}  // namespace

std::string BasicNumber(long value) {
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  return text;
}

// Without a type the array would be single precision, and PUT of the integer
// words stored into it would show nothing.
std::string QuickBasicDeclaration(const std::string& arrayName, long bound) {
  std::string line = "DIM " + arrayName + "(" + BasicNumber(bound) + ")";
  const auto end = arrayName.find_last_not_of(' ');
  if (end == std::string::npos || kTypeCharacters.find(arrayName[end]) == std::string_view::npos) {
    line += " AS INTEGER";
  }
  return line;
}

std::string AssignmentLines(const std::string& arrayName, std::span<const std::int16_t> words) {
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) {
    text += arrayName + "(" + BasicNumber(static_cast<long>(k)) + ") = " + BasicNumber(words[k]);
    const bool endsLine = k % kItemsPerLine == kItemsPerLine - 1 || k + 1 == words.size();
    if (endsLine) {
      text += kBasicLineEnd;
    } else {
      text += " :";
    }
  }
  return text;
}

}  // namespace pm
