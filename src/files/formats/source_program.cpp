#include "files/formats/source_program.h"

#include <string_view>

#include "files/formats/safe_file_write.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kPaddedNameWidth = 10;
constexpr int kItemsPerLine = 3;
// BASIC's type characters: a name ending in one already has its type, and
// "AS INTEGER" after it would be an error.
constexpr std::string_view kTypeCharacters = "%&!#$";

// BASIC's STR$ of a whole number: a sign place (space or '-'), the digits,
// and the space PRINT leaves after every number.
std::string Number(long value) {
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  return text;
}

std::string_view TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The name without its surrounding spaces, widened to 10 so that the dashes
// of the comment block line up whatever the name.
std::string PaddedName(std::string_view arrayName) {
  std::string_view name = TrimRight(arrayName);
  const auto start = name.find_first_not_of(' ');
  name = start == std::string_view::npos ? std::string_view{} : name.substr(start);
  std::string padded(name);
  if (padded.size() < kPaddedNameWidth) padded.resize(kPaddedNameWidth, ' ');
  return padded;
}

// Without a type the array would be single precision, and PUT of the integer
// words stored into it would show nothing.
std::string Declaration(const std::string& arrayName, int elementCount) {
  std::string line = "DIM " + arrayName + "(" + Number(elementCount + 1) + ")";
  const std::string_view name = TrimRight(arrayName);
  if (name.empty() || kTypeCharacters.find(name.back()) == std::string_view::npos) line += " AS INTEGER";
  return line;
}

}  // namespace

std::string SourceProgramText(const std::string& arrayName, const ImageArray& buffer, int elementCount) {
  const std::string padded = PaddedName(arrayName);
  std::string text;
  const auto line = [&text](std::string_view content) {
    text += content;
    text += kLineEnd;
  };
  line("'  This is a SAMPLE program to display your Image");
  line("'");
  line("'  Variable Decriptions:");
  line("'");
  line("'    " + padded + "               - An Array to Hold the Created shape          ");
  line("'    SCREEN 9                 - Set Graphics Screen Mode 9                  ");
  line("'    PUT (100,100)," + padded + " - PUT/Display image at screen location 100,100");
  line("'");
  line("'  NOTE: The Array is loaded with Hard Coded Values");
  line("'        This loads the array much faster then performing");
  line("'        reads from data statements");
  line("'");
  line(Declaration(arrayName, elementCount));
  // Items 0..N: the image and the word after it.
  for (int k = 0; k <= elementCount; ++k) {
    text += arrayName + "(" + Number(k) + ") = " + Number(buffer.at(static_cast<std::size_t>(k)));
    const bool endsLine = k % kItemsPerLine == kItemsPerLine - 1 || k == elementCount;
    if (endsLine) {
      text += kLineEnd;
    } else {
      text += " :";
    }
  }
  line("SCREEN 9");
  line("PUT (100,100)," + arrayName);
  return text;
}

FileResult WriteSourceProgram(const WorkingDirectory& directory, const std::string& fileName,
                              const std::string& arrayName, const ImageArray& buffer, int elementCount) {
  if (elementCount < 0 || static_cast<std::size_t>(elementCount) >= buffer.size()) {
    return FileError{kBadFileMode, "source program of " + std::to_string(elementCount) + " words for a buffer of " +
                                       std::to_string(buffer.size())};
  }
  return WriteFileSafely(directory, fileName, SourceProgramText(arrayName, buffer, elementCount));
}

}  // namespace pm
