// The ".img" memory image: its exact bytes, loading it back, and every way a
// save or a load can fail without losing anything.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/formats/image_array.h"
#include "files/formats/memory_image_file.h"
#include "gtest/gtest.h"
#include "platform/fatal_error.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"

namespace pm {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::WriteWholeFile;

// Sorted because directory_iterator gives no fixed order. Hidden names are listed too, so a
// leftover temporary file would show up in a comparison.
std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh imageBuffer holding a w x h capture: the header, then words that
// cover both signs and every byte value's high bit.
ImageArray CapturedBuffer(int width, int height) {
  // The zeros beyond the capture matter: a save of twice the capture's length takes its second
  // half from them.
  ImageArray buffer(kImageBufferElements, 0);
  buffer[0] = static_cast<std::int16_t>(width);
  buffer[1] = static_cast<std::int16_t>(height);
  for (int k = 2; k < ImageArrayElements(width, height); ++k) {
    // The product is unsigned and is cut to 16 bits before it becomes signed: k = 2 gives 81006 -
    // 65536 = 15470, and k = 3 gives 55973, which is stored as -9563.
    buffer[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(k * 40503u));
  }
  return buffer;
}

// Plain char may be signed, in which case 0xFD would compare as -3; the cast keeps bytes in 0 to
// 255.
std::uint8_t Byte(const std::string& bytes, std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); }

TEST(MemoryImageFile, SavedSizesHeaderAndZeroTail) {
  struct Case {
    int width, height;
    int elements;       // N
    int lengthField;    // 4 N
    std::size_t bytes;  // whole file
  };
  // For these sizes N is 2 + 2 * height * (width / 8 rounded up): 40 x 30 gives 2 + 2 * 30 * 5 =
  // 302. The length field is then 4 * 302 = 1208, and the 7 header bytes make 1215.
  const Case cases[] = {{40, 30, 302, 1208, 1215}, {9, 9, 38, 152, 159}, {1, 1, 4, 16, 23}};
  test::ScratchDirectory scratch("memory_image_sizes");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const ImageArray buffer = CapturedBuffer(c.width, c.height);
    // A FileResult holds a value when something failed, so ASSERT_FALSE means the save worked. The
    // last argument counts bytes: N words are 2 N bytes, and 4 N also takes in as many zeros.
    ASSERT_FALSE(SaveMemoryImage(scratch.Directory(), "SHAPE.img", buffer, 4 * c.elements));
    const std::string file = ReadWholeFile(scratch.File("SHAPE.img"));
    ASSERT_EQ(file.size(), c.bytes);

    EXPECT_EQ(Byte(file, 0), 0xFD);
    // Words are stored low byte first. The shift binds tighter than the "or", so no brackets are
    // needed.
    EXPECT_EQ(Byte(file, 1) | Byte(file, 2) << 8, kImageBufferSegment);
    EXPECT_EQ(Byte(file, 3), 0);
    EXPECT_EQ(Byte(file, 4), 0);
    EXPECT_EQ(Byte(file, 5) | Byte(file, 6) << 8, c.lengthField);
    // The image's own two header words follow the 7 file header bytes. Sizes here stay below 256,
    // so each high byte is 0.
    EXPECT_EQ(Byte(file, 7), c.width);
    EXPECT_EQ(Byte(file, 8), 0);
    EXPECT_EQ(Byte(file, 9), c.height);
    EXPECT_EQ(Byte(file, 10), 0);
    for (int k = 2; k < c.elements; ++k) {
      // Going through an unsigned type makes the shift below yield the plain high byte for
      // negative words as well. Element k sits at file offset 7 + 2 k, so element 2 fills bytes 11
      // and 12.
      const auto word = static_cast<std::uint16_t>(buffer[k]);
      ASSERT_EQ(Byte(file, 7 + 2 * k), word & 0xFF) << "element " << k;
      ASSERT_EQ(Byte(file, 8 + 2 * k), word >> 8) << "element " << k;
    }
    // The second half of the data is the zeroed buffer after the capture.
    EXPECT_EQ(file.substr(7 + 2 * c.elements), std::string(2 * c.elements, '\0'));
  }
}

TEST(MemoryImageFile, WholeWindowHeaderBytes) {
  test::ScratchDirectory scratch("memory_image_header");
  ASSERT_FALSE(SaveMemoryImage(scratch.Directory(), "FULL.img", CapturedBuffer(40, 30), 1208));
  const std::string head = ReadWholeFile(scratch.File("FULL.img")).substr(0, 11);
  // The explicit length 11 is needed because the literal contains zero bytes. Low byte first, B8
  // 04 is 0x04B8 = 1208, 28 is 40 and 1E is 30.
  EXPECT_EQ(head, std::string("\xFD\x3C\x1F\x00\x00\xB8\x04\x28\x00\x1E\x00", 11));
}

TEST(MemoryImageFile, SavingOverALongerFileLeavesExactlyTheNewBytes) {
  test::ScratchDirectory scratch("memory_image_replace");
  // The filler byte 0x77 occurs nowhere in the new 23 bytes, so finding it later would mean that
  // old contents survived.
  WriteWholeFile(scratch.File("DOT.img"), std::string(3000, '\x77'));
  ASSERT_FALSE(SaveMemoryImage(scratch.Directory(), "DOT.img", CapturedBuffer(1, 1), 16));
  const std::string file = ReadWholeFile(scratch.File("DOT.img"));
  EXPECT_EQ(file.size(), 23u);
  EXPECT_EQ(file.find('\x77'), std::string::npos);
  // A single entry also shows that no temporary file remains after a successful save.
  EXPECT_EQ(DirectoryEntries(scratch.Path()), std::vector<std::string>{"DOT.img"});
}

TEST(MemoryImageFile, PermissionsOfNewAndReplacedFiles) {
  test::ScratchDirectory scratch("memory_image_mode");
  // With a mask of 027, the usual creation mode 0666 becomes 0640. The mask belongs to the whole
  // process, so it is put back before the first assertion can leave the test.
  const mode_t previous = umask(027);
  const FileResult created = SaveMemoryImage(scratch.Directory(), "NEW.img", CapturedBuffer(1, 1), 16);
  umask(previous);
  ASSERT_FALSE(created);
  EXPECT_EQ(fs::status(scratch.File("NEW.img")).permissions(), fs::perms(0640));

  WriteWholeFile(scratch.File("OLD.img"), "x");
  // 0604 is a mode that neither the usual masks nor the 0640 above would give, so seeing it again
  // shows that it was carried over from the replaced file.
  fs::permissions(scratch.File("OLD.img"), fs::perms(0604));
  ASSERT_FALSE(SaveMemoryImage(scratch.Directory(), "OLD.img", CapturedBuffer(1, 1), 16));
  EXPECT_EQ(fs::status(scratch.File("OLD.img")).permissions(), fs::perms(0604));
}

TEST(MemoryImageFile, LoadRestoresTheImageAndItsZeroTailAndNothingMore) {
  test::ScratchDirectory scratch("memory_image_load");
  const std::pair<int, int> sizes[] = {{40, 30}, {9, 9}, {1, 1}};
  for (const auto& [width, height] : sizes) {
    const ImageArray saved = CapturedBuffer(width, height);
    const int n = ImageArrayElements(width, height);
    ASSERT_FALSE(SaveMemoryImage(scratch.Directory(), "BACK.img", saved, 4 * n));

    // The filler 0x5A5A marks words that the load did not write; a buffer of zeros could not tell
    // a loaded zero from an untouched one.
    ImageArray loaded(kImageBufferElements, 0x5A5A);
    int dataBytes = -1;
    ASSERT_FALSE(LoadMemoryImage(scratch.Directory(), "BACK.img", loaded, dataBytes));
    // The count covers the data alone, without the 7 header bytes, and includes the zero half.
    EXPECT_EQ(dataBytes, 4 * n);
    for (int k = 0; k < kImageBufferElements; ++k) {
      // Three ranges are expected. For 1 x 1, with n = 4, elements 0 to 3 are the image, 4 to 7
      // are the saved zeros and everything from 8 on keeps the filler.
      const std::int16_t expected = k < n ? saved[k] : k < 2 * n ? 0 : 0x5A5A;
      ASSERT_EQ(loaded[k], expected) << width << " x " << height << ", element " << k;
    }
  }
}

TEST(MemoryImageFile, TypeSegmentAndOffsetDoNotChangeTheLoad) {
  test::ScratchDirectory scratch("memory_image_header_variants");
  const ImageArray saved = CapturedBuffer(9, 9);
  ASSERT_FALSE(SaveMemoryImage(scratch.Directory(), "REF.img", saved, 152));
  const std::string reference = ReadWholeFile(scratch.File("REF.img"));
  ImageArray expected(kImageBufferElements, 0);
  ASSERT_FALSE(LoadMemoryImage(scratch.Directory(), "REF.img", expected));

  // Each length is spelled out because a zero byte would end a plain literal; the first header
  // would otherwise come out empty.
  const std::string headers[] = {
      std::string("\x00\x3C\x1F\x00\x00", 5),  // another type byte
      std::string("\xFE\x00\xB8\x00\x00", 5),  // another segment
      std::string("\xFD\x3C\x1F\x10\x02", 5),  // another offset
  };
  for (const std::string& head : headers) {
    // Only the first 5 bytes are swapped. The length field at bytes 5 and 6 and the data stay
    // those of the reference, so a load that obeys the length must give the same buffer.
    WriteWholeFile(scratch.File("ODD.img"), head + reference.substr(5));
    ImageArray loaded(kImageBufferElements, 0);
    ASSERT_FALSE(LoadMemoryImage(scratch.Directory(), "ODD.img", loaded));
    EXPECT_EQ(loaded, expected);
  }
}

TEST(MemoryImageFile, LoadRefusalsLeaveTheBufferUntouched) {
  // The stated length and the real number of data bytes are separate arguments, so a file can
  // promise more than it holds, such as 152 against 151.
  const auto image = [](int length, std::size_t dataBytes) {
    std::string bytes("\xFD\x3C\x1F\x00\x00", 5);
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>(length >> 8);
    return bytes + std::string(dataBytes, '\x11');
  };
  struct Case {
    const char* what;
    std::string name;
    std::string contents;  // written under `name` unless empty
    std::string message;
  };
  // Each row breaks one thing. "STUB.img" has 6 of the 7 header bytes, while "HUGE.img" really
  // contains all the data it announces and fails only because that is one word more than the
  // buffer holds.
  const Case cases[] = {
      {"missing file", "GONE.img", "", kFileNotFound},
      {"one data byte short", "SHORT.img", image(152, 151), kBadFileMode},
      {"header cut", "STUB.img", std::string("\xFD\x3C\x1F\x00\x00\x98", 6), kBadFileMode},
      {"length beyond the buffer", "HUGE.img", image(kImageBufferBytes + 2, kImageBufferBytes + 2), kBadFileMode},
      {"empty name", "", "", kBadFileName},
      {"a directory", "DIR.img", "", kBadFileMode},
  };
  test::ScratchDirectory scratch("memory_image_refusals");
  fs::create_directory(scratch.File("DIR.img"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.contents.empty()) WriteWholeFile(scratch.File(c.name), c.contents);
    ImageArray buffer(kImageBufferElements, 0x5A5A);
    const FileResult result = LoadMemoryImage(scratch.Directory(), c.name, buffer);
    // Must stop the test on a wrong success, since the lines below look inside the result, which
    // would then be empty.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->message, c.message);
    EXPECT_FALSE(result->detail.empty());
    // The whole buffer is compared, so a load that copied part of the data before noticing the
    // fault would be caught.
    EXPECT_EQ(buffer, ImageArray(kImageBufferElements, 0x5A5A));
  }

  // The largest length that fits fills the whole buffer; extra bytes in the
  // file are not read.
  WriteWholeFile(scratch.File("FULL.img"), image(kImageBufferBytes, kImageBufferBytes + 10));
  ImageArray buffer(kImageBufferElements, 0);
  ASSERT_FALSE(LoadMemoryImage(scratch.Directory(), "FULL.img", buffer));
  // Two data bytes of 0x11 form the word 0x1111, in every element including the last.
  EXPECT_EQ(buffer, ImageArray(kImageBufferElements, 0x1111));
}

TEST(MemoryImageFile, CheckImageFits) {
  struct Case {
    int width, height, dataBytes;
    bool fits;
  };
  // The limit is the image without its zero tail: 40 x 30 needs 302 words, so 604 bytes pass and
  // 603 do not. 41 x 1 and 1 x 31 have bytes to spare and are refused for their dimensions alone.
  const Case cases[] = {
      {40, 30, 1208, true}, {40, 30, 604, true},  {40, 30, 603, false}, {9, 9, 76, true},
      {9, 9, 75, false},    {1, 1, 16, true},     {0, 5, 1208, false},  {5, 0, 1208, false},
      {41, 1, 1208, false}, {1, 31, 1208, false}, {-1, 1, 2002, false},  // width 65535 as the header holds it
  };
  for (const Case& c : cases) {
    ImageArray buffer(kImageBufferElements, 0);
    buffer[0] = static_cast<std::int16_t>(c.width);
    buffer[1] = static_cast<std::int16_t>(c.height);
    const FileResult result = CheckImageFits(buffer, c.dataBytes);
    // The negation turns "no failure" into true, to match the fits column.
    EXPECT_EQ(!result, c.fits) << c.width << " x " << c.height << " in " << c.dataBytes << " bytes";
    if (result) {
      EXPECT_EQ(result->message, kBadFileMode);
    }
  }
}

TEST(MemoryImageFile, SaveRefusesALengthBeyondTheBuffer) {
  test::ScratchDirectory scratch("memory_image_bad_length");
  // Four elements are 8 bytes, so 9 is the first length too long. The save of exactly 8 at the end
  // must work, which shows that the zero tail is not required.
  const ImageArray small(4, 0);
  for (const int length : {9, -1, 70000}) {
    const FileResult result = SaveMemoryImage(scratch.Directory(), "BIG.img", small, length);
    ASSERT_TRUE(result) << length;
    EXPECT_EQ(result->message, kBadFileMode);
  }
  // A refused length must leave no file at all, not even an empty one.
  EXPECT_TRUE(DirectoryEntries(scratch.Path()).empty());
  EXPECT_FALSE(SaveMemoryImage(scratch.Directory(), "BIG.img", small, 8));
}

// ---- Failed saves: the message, and the earlier file kept byte for byte ----

class FailedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier file is in place before the listing is taken, so entries_ describes the state
    // each failed save has to leave behind.
    WriteWholeFile(scratch_.File("KEEP.img"), earlier_);
    entries_ = DirectoryEntries(scratch_.Path());
  }
  // The save failed with `message`, the earlier file is as it was and no
  // temporary file was left behind.
  void ExpectNothingLost(const FileResult& result, const std::string& message) {
    // A fatal failure leaves only this helper, not the calling test, but it does keep the lines
    // below from reading an empty result.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->message, message);
    EXPECT_FALSE(result->detail.empty());
    EXPECT_EQ(ReadWholeFile(scratch_.File("KEEP.img")), earlier_);
    EXPECT_EQ(DirectoryEntries(scratch_.Path()), entries_);
  }

  test::ScratchDirectory scratch_{"failed_save"};
  // A well-formed small file: its length field 10 00 is 16, followed by 16 data bytes.
  const std::string earlier_ = std::string("\xFD\x3C\x1F\x00\x00\x10\x00", 7) + std::string(16, '\x42');
  // A test that adds entries which stay must take this listing again, as DirectoryOfThatName does.
  std::vector<std::string> entries_;
};

TEST_F(FailedSave, UnusableNames) {
  for (const char* name : {"", ".img", ".", "..", "sub/KEEP.img", "A\tB.img"}) {
    SCOPED_TRACE(name);
    ExpectNothingLost(SaveMemoryImage(scratch_.Directory(), name, CapturedBuffer(1, 1), 16), kBadFileName);
  }
  // The length 9 keeps the zero byte inside the name. Built from the bare literal, the string
  // would end at "KEEP", a different case.
  ExpectNothingLost(SaveMemoryImage(scratch_.Directory(), std::string("KEEP\0.img", 9), CapturedBuffer(1, 1), 16),
                    kBadFileName);
}

TEST_F(FailedSave, DirectoryOfThatName) {
  fs::create_directory(scratch_.File("CAT.img"));
  // Taken again because the new directory is now part of the expected state.
  entries_ = DirectoryEntries(scratch_.Path());
  ExpectNothingLost(SaveMemoryImage(scratch_.Directory(), "CAT.img", CapturedBuffer(40, 30), 1208), kBadFileMode);
  EXPECT_TRUE(fs::is_directory(scratch_.File("CAT.img")));
  EXPECT_TRUE(fs::is_empty(scratch_.File("CAT.img")));
}

TEST_F(FailedSave, DiskFull) {
  // A file size limit makes write() fail part way, as a full disk does; the
  // signal that would end the process is ignored for the moment.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = previous;
  // 100 bytes is far below the 1215 of the full save, so the write cannot finish. Only the soft
  // limit drops; the hard limit stays, which lets the process raise it again.
  tight.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  const FileResult result = SaveMemoryImage(scratch_.Directory(), "KEEP.img", CapturedBuffer(40, 30), 1208);
  // Limit and signal handling apply to the whole process, so both go back before any assertion
  // runs and before the test writes anything else.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);
  ExpectNothingLost(result, kDiskFull);
}

TEST_F(FailedSave, DirectoryThatCannotBeWritten) {
  // Permissions do not stop root; the immutable attribute does. Either way
  // the directory refuses new entries and renames.
  const bool root = geteuid() == 0;
  // The descriptor stays open through both saves, since the flags are set and later restored
  // through it.
  const int fd = open(scratch_.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  if (root) {
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
      // GTEST_SKIP returns from the test, so the descriptor has to be closed first.
      close(fd);
      GTEST_SKIP() << "running as root on a file system without the immutable attribute";
    }
    // The attribute is added to the flags just read; they are kept unchanged in flags so that the
    // restore below brings back the exact earlier set.
    const int locked = flags | FS_IMMUTABLE_FL;
    ASSERT_EQ(ioctl(fd, FS_IOC_SETFLAGS, &locked), 0);
  } else {
    fs::permissions(scratch_.File("."), fs::perms(0555));
  }
  // One save would replace a file and the other would create one. Both results are held until the
  // directory is unlocked, because a failed check could otherwise leave it locked and impossible
  // to clean up.
  const FileResult result = SaveMemoryImage(scratch_.Directory(), "KEEP.img", CapturedBuffer(9, 9), 152);
  const FileResult other = SaveMemoryImage(scratch_.Directory(), "NEW.img", CapturedBuffer(9, 9), 152);
  if (root) {
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  } else {
    fs::permissions(scratch_.File("."), fs::perms(0755));
  }
  close(fd);
  ExpectNothingLost(result, kPermissionDenied);
  ExpectNothingLost(other, kPermissionDenied);
}

TEST_F(FailedSave, CurrentDirectoryRemoved) {
  fs::create_directory(scratch_.File("gone"));
  const WorkingDirectory gone(scratch_.File("gone"));
  // With the directory gone again, the listing from SetUp still holds and needs no refresh.
  ASSERT_EQ(rmdir(scratch_.File("gone").c_str()), 0);
  ExpectNothingLost(SaveMemoryImage(gone, "KEEP.img", CapturedBuffer(1, 1), 16), kPathNotFound);
}

// ---- Sheets ----

SpriteSheet SheetOf(int width, int height, int count) {
  // Builds a sheet of count equal-sized frames stored back to back in one array. The masks are
  // left empty.
  SpriteSheet sheet;
  sheet.frameWidth = width;
  sheet.frameHeight = height;
  sheet.frameCount = count;
  sheet.frameElements = ImageArrayElements(width, height);
  for (int k = 0; k < count; ++k) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    // The colours run through 0 to 15 and start 3 higher in each following frame, so neighbouring
    // frames differ: the first pixel is 0 in frame 0 and 3 in frame 1.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i + 3 * k) % 16);
    // Recorded before the frame is appended, so it is the index of that frame's first word: 0, 38
    // and 76 for three frames of 9 x 9.
    sheet.frameStarts.push_back(static_cast<int>(sheet.sprites.size()));
    const ImageArray frame = PackImage(width, height, pixels);
    sheet.sprites.insert(sheet.sprites.end(), frame.begin(), frame.end());
  }
  return sheet;
}

Result<std::optional<SpriteSheet>> DecodeSheet(const std::string& file) {
  return DecodeSheetImage(file, kLoadSheetLimits);
}

TEST(SheetImage, SmallestSheetBytes) {
  // Two frames of 1 x 1, colours 0 and 3: 8 words of array, 8 of zeros, the
  // mark at the start of the zeros.
  const std::string file = *EncodeSheetImage(SheetOf(1, 1, 2));
  // The length field 20 00 is 32, the 16 words after the header. Colour 3 has its two low bits
  // set, which gives 80 80 00 00 for the single pixel of frame 1. After the 8 mark bytes comes the
  // frame count, 2.
  const std::string expected = std::string("\xFD\x3C\x1F\x00\x00\x20\x00", 7) +
                               std::string("\x01\x00\x01\x00\x00\x00\x00\x00", 8) +
                               std::string("\x01\x00\x01\x00\x80\x80\x00\x00", 8) + "PMSHEET\x1A" +
                               std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8);
  EXPECT_EQ(file, expected);
}

TEST(SheetImage, SheetsLoadBackIdentical) {
  // 54 frames of 40 x 30 are the largest sheet tried: 54 * 302 words * 4 = 65232 bytes, still
  // within a 16-bit length.
  const struct { int width, height, count; } cases[] = {{1, 1, 2}, {9, 9, 3}, {40, 30, 2}, {40, 30, 54}, {17, 5, 11}};
  for (const auto& c : cases) {
    const SpriteSheet sheet = SheetOf(c.width, c.height, c.count);
    const Result<std::string> file = EncodeSheetImage(sheet);
    ASSERT_TRUE(file) << c.count << " frames of " << c.width << " x " << c.height;
    // The array's bytes are what convert --frames writes, twice the array long.
    EXPECT_EQ(file->size(), 7 + sheet.sprites.size() * 4);
    // The comparison stops at the end of the array, because the mark occupies the start of what is
    // zeros in a plain save.
    EXPECT_EQ(file->substr(0, 7 + sheet.sprites.size() * 2),
              EncodeSavedImage(sheet.sprites)->substr(0, 7 + sheet.sprites.size() * 2));
    const Result<std::optional<SpriteSheet>> back = DecodeSheet(*file);
    // Two questions in order: whether decoding succeeded, and only then whether it found a sheet.
    ASSERT_TRUE(back && back->has_value()) << c.count << " frames of " << c.width << " x " << c.height;
    const SpriteSheet& read = **back;
    EXPECT_EQ(read.sprites, sheet.sprites);
    EXPECT_EQ(read.frameStarts, sheet.frameStarts);
    EXPECT_EQ(read.frameCount, c.count);
    EXPECT_EQ(read.frameWidth, c.width);
    EXPECT_EQ(read.frameHeight, c.height);
    EXPECT_EQ(read.frameElements, sheet.frameElements);
    EXPECT_TRUE(read.masks.empty());
  }
  // 55 full frames pass the length word.
  EXPECT_FALSE(EncodeSheetImage(SheetOf(40, 30, 55)));
  // The reader's limit agrees with the length field: a 55th frame would bring the data to 66440
  // bytes, past 65535.
  EXPECT_EQ(kLoadSheetLimits.maxFrames, 54);
}

TEST(SheetImage, UnmarkedImagesAreNoSheet) {
  const SpriteSheet two = SheetOf(9, 9, 2);
  // A save of one image, the converter's unmarked sheet, and a user's BSAVE
  // of two equal images: all stay one image.
  SpriteSheet equal = SheetOf(9, 9, 1);
  equal.sprites.insert(equal.sprites.end(), equal.sprites.begin(), equal.sprites.end());
  // The fourth file holds 2 * 76 = 152 bytes of data, the length of a normal 9 x 9 save, but its
  // second half repeats the image instead of being zero. The last is shorter than a header.
  const std::string files[] = {*EncodeSavedImage(SheetOf(40, 30, 1).sprites), *EncodeSavedImage(two.sprites),
                               *EncodeSavedImage(equal.sprites), *EncodeMemoryImage(equal.sprites, 2 * 76),
                               std::string("\xFD\x00\x00", 3)};
  for (const std::string& file : files) {
    const Result<std::optional<SpriteSheet>> read = DecodeSheet(file);
    // No mark is not an error: the result succeeds and carries an empty optional, so a caller can
    // go on to treat the file as a single image.
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has_value()) << file.size() << " bytes";
  }
}

TEST(SheetImage, MarkedFilesThatDisagreeWithTheMarkAreRefused) {
  const std::string good = *EncodeSheetImage(SheetOf(9, 9, 3));
  // The mark follows the array: 7 header bytes and 3 frames of 38 words put it at 235, and the
  // count 8 bytes later at 243.
  const std::size_t mark = 7 + 3 * 38 * 2;
  const std::size_t count = mark + 8;
  std::string oneFrame = good;
  // Changing the low byte is enough, since the count is stored low byte first and is small.
  oneFrame[count] = 1;
  std::string fourFrames = good;
  fourFrames[count] = 4;
  std::string otherSize = good;
  otherSize[7 + 38 * 2] = 8;  // frame 1 is 8 wide
  const struct {
    const char* name;
    std::string file;
    // The last two rows use the intact file and tighten the limits instead: 2 frames against the 3
    // present, then at most 8 x 8 against 9 x 9.
    SheetImageLimits limits;
  } cases[] = {
      {"a count of one", oneFrame, kLoadSheetLimits},
      {"a count past the array", fourFrames, kLoadSheetLimits},
      {"frames of two sizes", otherSize, kLoadSheetLimits},
      {"more frames than the reader takes", good, {kLoadSheetLimits.frame, 2}},
      {"frames larger than the reader takes", good, {{kLargestMemoryImageLength, 8, 8}, 54}},
  };
  for (const auto& c : cases) {
    const Result<std::optional<SpriteSheet>> read = DecodeSheetImage(c.file, c.limits);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.Error().message, "Bad file mode") << c.name;
  }
}

TEST(SheetImage, LoadSheetImageReadsTheWholeFile) {
  test::ScratchDirectory scratch("sheet_image_load");
  const WorkingDirectory& directory = scratch.Directory();
  // The largest sheet that can be encoded, so a reader that stopped early would lose frames.
  const SpriteSheet sheet = SheetOf(40, 30, 54);
  WriteWholeFile(fs::path(scratch.Path()) / "WALK.img", *EncodeSheetImage(sheet));
  WriteWholeFile(fs::path(scratch.Path()) / "ONE.img", *EncodeSavedImage(SheetOf(40, 30, 1).sprites));
  const Result<std::optional<SpriteSheet>> walk = LoadSheetImage(directory, "WALK.img", kLoadSheetLimits);
  ASSERT_TRUE(walk && walk->has_value());
  EXPECT_EQ((*walk)->sprites, sheet.sprites);
  const Result<std::optional<SpriteSheet>> one = LoadSheetImage(directory, "ONE.img", kLoadSheetLimits);
  ASSERT_TRUE(one);
  // A single saved image passes through the file-reading path as "no sheet", while the missing
  // file below is a real error.
  EXPECT_FALSE(one->has_value());
  const Result<std::optional<SpriteSheet>> missing = LoadSheetImage(directory, "NONE.img", kLoadSheetLimits);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error().message, "File not found");
  // The detail starts with the name as the caller gave it, without the directory.
  EXPECT_TRUE(missing.Error().detail.starts_with("NONE.img: "));
}

}  // namespace
}  // namespace pm
