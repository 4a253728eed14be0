/*
 * Builds a QuickBASIC listing in memory, from comment block through array declaration and
 * assignments to the PUT, then hands the finished text to the file writer. The text builder throws
 * on a bad word count, whereas the writing function makes the same test first and returns an
 * error.
 */
#include "files/formats/source_program.h"

#include <span>
#include <stdexcept>
#include <string_view>

#include "files/formats/basic_words.h"
#include "files/formats/safe_file_write.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

constexpr std::size_t kPaddedNameWidth = 10;

// The result is a view into the caller's characters, so it must not outlive them. Only spaces are
// trimmed; empty or all-space text gives an empty view.
std::string_view TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The name without its surrounding spaces, widened to 10 so that the dashes
// of the comment block line up whatever the name.
std::string PaddedName(std::string_view arrayName) {
  std::string_view name = TrimRight(arrayName);
  const auto start = name.find_first_not_of(' ');
  // substr throws when its start is npos, so an all-space name is caught here.
  name = start == std::string_view::npos ? std::string_view{} : name.substr(start);
  std::string padded(name);
  // Only ever widens: "A%" gains eight spaces, while a longer name stays whole.
  if (padded.size() < kPaddedNameWidth) padded.resize(kPaddedNameWidth, ' ');
  return padded;
}

}  // namespace

std::string SourceProgramText(const std::string& arrayName, const ImageArray& buffer, int elementCount,
                              int screenMode) {
  // Equality is refused too, because elementCount + 1 words are read: a buffer of 4 allows at most
  // 3.
  if (elementCount < 0 || static_cast<std::size_t>(elementCount) >= buffer.size()) {
    throw std::out_of_range("source program of " + std::to_string(elementCount) + " words for a buffer of " +
                            std::to_string(buffer.size()));
  }
  const std::string screen = std::to_string(screenMode);
  const std::string padded = PaddedName(arrayName);
  std::string text;
  const auto line = [&text](std::string_view content) {
    text += content;
    text += kBasicLineEnd;
  };
  line("'  This is a SAMPLE program to display your Image");
  line("'");
  line("'  Variable Decriptions:");
  line("'");
  line("'    " + padded + "               - An Array to Hold the Created shape          ");
  line("'    SCREEN " + screen + "                 - Set Graphics Screen Mode " + screen + "                  ");
  line("'    PUT (100,100)," + padded + " - PUT/Display image at screen location 100,100");
  line("'");
  line("'  NOTE: The Array is loaded with Hard Coded Values");
  line("'        This loads the array much faster then performing");
  line("'        reads from data statements");
  line("'");
  // The bound passed is one past the last assigned item: for elementCount 3, items 0..3 are
  // assigned and the bound is 4.
  line(QuickBasicDeclaration(arrayName, elementCount + 1));
  // Items 0..N: the image and the word after it.
  text += AssignmentLines(arrayName, std::span(buffer).first(static_cast<std::size_t>(elementCount) + 1));
  line("SCREEN " + screen);
  line("PUT (100,100)," + arrayName);
  return text;
}

FileResult WriteSourceProgram(const WorkingDirectory& directory, const std::string& fileName,
                              const std::string& arrayName, const ImageArray& buffer, int elementCount) {
  // Tested before the text is built, so a bad count comes back as a FileError, not an exception.
  if (elementCount < 0 || static_cast<std::size_t>(elementCount) >= buffer.size()) {
    return FileError{kBadFileMode, "source program of " + std::to_string(elementCount) + " words for a buffer of " +
                                       std::to_string(buffer.size())};
  }
  return WriteFileSafely(directory, fileName, SourceProgramText(arrayName, buffer, elementCount));
}

}  // namespace pm
