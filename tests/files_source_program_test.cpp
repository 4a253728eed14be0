// The ".bas" program: every byte of it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/formats/image_array.h"
#include "files/formats/source_program.h"
#include "gtest/gtest.h"
#include "platform/fatal_error.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"

namespace pm {
namespace {

using test::ReadWholeFile;

// The program's lines without their CR LF; fails the test on a bare LF or a
// last line without its end.
std::vector<std::string> Lines(const std::string& text) {
  // An empty text gives an empty vector and no failure, so the tests assert the number of lines
  // before they index into it.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "text after the last CR LF";
    // EXPECT_NE records the failure and carries on, so this break is what ends the loop. With end
    // at npos, end + 2 would wrap round to 1 and the search would start again near the top of the
    // text.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    // The search stops at the first CR LF pair, so what can still sit inside a line is a lone CR
    // or a lone LF.
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << lines.back();
    start = end + 2;
  }
  return lines;
}

// Lays the words at the front of a full-size buffer with zeros behind them. The zeros matter: for
// an image of N elements the program also writes element N, so a square of 6 words ends in "IMAGE(
// 6 ) =  0". The list must not be longer than the buffer, since std::copy does not check.
ImageArray Buffer(std::initializer_list<std::int16_t> words) {
  ImageArray buffer(kImageBufferElements, 0);
  std::copy(words.begin(), words.end(), buffer.begin());
  return buffer;
}

// 2 x 2, all colour 15.
const ImageArray kWhiteSquare = Buffer({2, 2, -16192, -16192, -16192, -16192});

// Comment lines ahead of the DIM, which puts the DIM at index 12 and the first assignment at 13.
// Then come the N + 1 words, three to a line, and the SCREEN and PUT lines: 12 + 1 + 3 + 2 = 18
// lines for N = 6.
constexpr int kHeaderLines = 12;

TEST(SourceProgram, WorkedExampleByteForByte) {
  const std::string expected =
      "'  This is a SAMPLE program to display your Image\r\n"
      "'\r\n"
      "'  Variable Decriptions:\r\n"
      "'\r\n"
      "'    IMAGE                    - An Array to Hold the Created shape          \r\n"
      "'    SCREEN 9                 - Set Graphics Screen Mode 9                  \r\n"
      "'    PUT (100,100),IMAGE      - PUT/Display image at screen location 100,100\r\n"
      "'\r\n"
      "'  NOTE: The Array is loaded with Hard Coded Values\r\n"
      "'        This loads the array much faster then performing\r\n"
      "'        reads from data statements\r\n"
      "'\r\n"
      "DIM IMAGE( 7 ) AS INTEGER\r\n"
      "IMAGE( 0 ) =  2  :IMAGE( 1 ) =  2  :IMAGE( 2 ) = -16192 \r\n"
      "IMAGE( 3 ) = -16192  :IMAGE( 4 ) = -16192  :IMAGE( 5 ) = -16192 \r\n"
      "IMAGE( 6 ) =  0 \r\n"
      "SCREEN 9\r\n"
      "PUT (100,100),IMAGE\r\n";
  // Checks the literal above, not the writer: some of its lines end in runs of spaces that an edit
  // can easily lose, and the length shows it.
  ASSERT_EQ(expected.size(), 672u);
  EXPECT_EQ(SourceProgramText("IMAGE", kWhiteSquare, 6), expected);

  test::ScratchDirectory scratch("source_program_example");
  // A FileResult tests true when it holds an error, so ASSERT_FALSE means the write succeeded.
  ASSERT_FALSE(WriteSourceProgram(scratch.Directory(), "IMAGE.bas", "IMAGE", kWhiteSquare, 6));
  EXPECT_EQ(ReadWholeFile(scratch.File("IMAGE.bas")), expected);
}

TEST(SourceProgram, AssignmentLinesForTheSmallestAndLargestCaptures) {
  // 1 x 1 of colour 9, then the word after it.
  const std::vector<std::string> dot = Lines(SourceProgramText("IMAGE", Buffer({1, 1, 128, -32768}), 4));
  // Four elements make five words, 0 to 4: one full line of three and a second line of two.
  ASSERT_EQ(dot.size(), kHeaderLines + 1 + 2 + 2u);
  EXPECT_EQ(dot[12], "DIM IMAGE( 5 ) AS INTEGER");
  EXPECT_EQ(dot[13], "IMAGE( 0 ) =  1  :IMAGE( 1 ) =  1  :IMAGE( 2 ) =  128 ");
  EXPECT_EQ(dot[14], "IMAGE( 3 ) = -32768  :IMAGE( 4 ) =  0 ");

  ImageArray full(kImageBufferElements, 0);
  // A ramp from -15000 to 15100 in steps of 100, so negative numbers, zero (k = 150) and positive
  // numbers of several lengths pass through the layout.
  for (int k = 0; k < 302; ++k) full[k] = static_cast<std::int16_t>(k * 100 - 15000);
  full[302] = 0;
  const std::vector<std::string> window = Lines(SourceProgramText("IMAGE", full, 302));
  // 303 words fill 101 lines of three exactly, so no short line closes the list.
  ASSERT_EQ(window.size(), kHeaderLines + 1 + 101 + 2u);
  EXPECT_EQ(window[12], "DIM IMAGE( 303 ) AS INTEGER");
  for (int line = 0; line < 101; ++line) {
    std::string expected;
    for (int k = 3 * line; k < 3 * line + 3; ++k) {
      // The separator follows the number's own trailing space, which is why two spaces stand
      // before each colon.
      if (k > 3 * line) expected += " :";
      const int value = k < 302 ? k * 100 - 15000 : 0;
      expected +=
          "IMAGE( " + std::to_string(k) + " ) = " + (value < 0 ? "-" : " ") + std::to_string(std::abs(value)) + " ";
    }
    ASSERT_EQ(window[kHeaderLines + 1 + line], expected);
  }
  EXPECT_EQ(window[kHeaderLines + 1 + 101], "SCREEN 9");
}

TEST(SourceProgram, NumbersKeepASignPlaceAndATrailingSpace) {
  // Both ends of the 16-bit range are here. A minus sign takes the place that a blank holds before
  // zero and positive numbers, so -32768 and 32767 come out equally wide.
  const ImageArray words = Buffer({-1, -32768, 32767, 0, 1});
  const std::vector<std::string> lines = Lines(SourceProgramText("A", words, 4));
  ASSERT_EQ(lines.size(), kHeaderLines + 1 + 2 + 2u);
  EXPECT_EQ(lines[13], "A( 0 ) = -1  :A( 1 ) = -32768  :A( 2 ) =  32767 ");
  EXPECT_EQ(lines[14], "A( 3 ) =  0  :A( 4 ) =  1 ");
}

// The name goes into the code unchanged, even with a leading blank or empty. A type character at
// its end drops "AS INTEGER" from the DIM; "%X" keeps it, because there the character is not last.
TEST(SourceProgram, ArrayNameAsTypedAndInTheComments) {
  struct Case {
    std::string name;
    std::string commentName;  // lines 5 and 7, padded to 10
    std::string declaration;
    std::string firstAssignment;
    std::string put;
  };
  const Case cases[] = {
      {" CAT", "CAT       ", "DIM  CAT( 7 ) AS INTEGER", " CAT( 0 ) =  2  : CAT( 1 ) =  2  : CAT( 2 ) = -16192 ",
       "PUT (100,100), CAT"},
      {"", "          ", "DIM ( 7 ) AS INTEGER", "( 0 ) =  2  :( 1 ) =  2  :( 2 ) = -16192 ", "PUT (100,100),"},
      {"SHAPE%", "SHAPE%    ", "DIM SHAPE%( 7 )", "SHAPE%( 0 ) =  2  :SHAPE%( 1 ) =  2  :SHAPE%( 2 ) = -16192 ",
       "PUT (100,100),SHAPE%"},
      {"A&", "A&        ", "DIM A&( 7 )", "A&( 0 ) =  2  :A&( 1 ) =  2  :A&( 2 ) = -16192 ", "PUT (100,100),A&"},
      {"B!", "B!        ", "DIM B!( 7 )", "B!( 0 ) =  2  :B!( 1 ) =  2  :B!( 2 ) = -16192 ", "PUT (100,100),B!"},
      {"C#", "C#        ", "DIM C#( 7 )", "C#( 0 ) =  2  :C#( 1 ) =  2  :C#( 2 ) = -16192 ", "PUT (100,100),C#"},
      {"D$", "D$        ", "DIM D$( 7 )", "D$( 0 ) =  2  :D$( 1 ) =  2  :D$( 2 ) = -16192 ", "PUT (100,100),D$"},
      {"%X", "%X        ", "DIM %X( 7 ) AS INTEGER", "%X( 0 ) =  2  :%X( 1 ) =  2  :%X( 2 ) = -16192 ",
       "PUT (100,100),%X"},
      {"ABCDEFGH", "ABCDEFGH  ", "DIM ABCDEFGH( 7 ) AS INTEGER",
       "ABCDEFGH( 0 ) =  2  :ABCDEFGH( 1 ) =  2  :ABCDEFGH( 2 ) = -16192 ", "PUT (100,100),ABCDEFGH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    const std::vector<std::string> lines = Lines(SourceProgramText(c.name, kWhiteSquare, 6));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[4], "'    " + c.commentName + "               - An Array to Hold the Created shape          ");
    EXPECT_EQ(lines[6], "'    PUT (100,100)," + c.commentName + " - PUT/Display image at screen location 100,100");
    EXPECT_EQ(lines[4].size(), 76u);
    EXPECT_EQ(lines[6].find('-'), 30u);
    EXPECT_EQ(lines[12], c.declaration);
    EXPECT_EQ(lines[13], c.firstAssignment);
    EXPECT_EQ(lines[17], c.put);
  }
}

TEST(SourceProgram, SecondWriteReplacesTheFirst) {
  test::ScratchDirectory scratch("source_program_replace");
  // The first program is much longer than the second (303 words under a longer name), so anything
  // left of it past the new end would show in the comparison.
  ImageArray full(kImageBufferElements, -1);
  ASSERT_FALSE(WriteSourceProgram(scratch.Directory(), "TWICE.bas", "LONGNAME", full, 302));
  const std::string second = SourceProgramText("IMAGE", kWhiteSquare, 6);
  ASSERT_FALSE(WriteSourceProgram(scratch.Directory(), "TWICE.bas", "IMAGE", kWhiteSquare, 6));
  EXPECT_EQ(ReadWholeFile(scratch.File("TWICE.bas")), second);
  // One entry in the directory means that neither write left a second file beside the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), std::filesystem::directory_iterator()),
            1);
}

TEST(SourceProgram, RefusedWritesLeaveTheEarlierFile) {
  test::ScratchDirectory scratch("source_program_refused");
  ASSERT_FALSE(WriteSourceProgram(scratch.Directory(), "KEEP.bas", "IMAGE", kWhiteSquare, 6));
  const std::string earlier = ReadWholeFile(scratch.File("KEEP.bas"));
  // A directory that already holds the name, so the write has no file to replace.
  std::filesystem::create_directory(scratch.File("DIR.bas"));

  struct Case {
    std::string fileName;
    int elementCount;
    const char* message;
  };
  const Case cases[] = {
      {"KEEP.bas", kImageBufferElements, kBadFileMode},  // word N would lie past the buffer
      {"KEEP.bas", -1, kBadFileMode},
      {".bas", 6, kBadFileName},
      {"DIR.bas", 6, kBadFileMode},
  };
  for (const Case& c : cases) {
    const FileResult result =
        WriteSourceProgram(scratch.Directory(), c.fileName, "IMAGE", kWhiteSquare, c.elementCount);
    // Here an error is the expected outcome, and the ASSERT must come first because the next line
    // reads through the result.
    ASSERT_TRUE(result) << c.fileName << " " << c.elementCount;
    EXPECT_EQ(result->message, c.message);
  }
  EXPECT_EQ(ReadWholeFile(scratch.File("KEEP.bas")), earlier);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.File("DIR.bas")));
  // KEEP.bas and DIR.bas: the refused writes added nothing of their own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), std::filesystem::directory_iterator()),
            2);
}

}  // namespace
}  // namespace pm
