/*
 * Converts between word arrays and the bytes of a memory image, then wraps those conversions in
 * file reads and writes. Encoding and decoding work on bytes in memory, and the save and load
 * functions add the directory access and put the file name in front of a codec error. A sheet is
 * an ordinary saved image whose zero half starts with a mark and a frame count, so its functions
 * build on the single-image ones. Loads decode into an array of their own first, so a refused file
 * never reaches the caller's buffer.
 */
#include "files/formats/memory_image_file.h"

#include <algorithm>

#include "files/formats/file_reading.h"
#include "files/formats/safe_file_write.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

// The header: type byte, then the segment word at 1, the offset word at 3 and
// the length word at 5.
constexpr int kLengthOffset = 5;

// Low byte first: the segment 0x1F3C goes out as 3C 1F.
void PutWord(std::string& bytes, std::uint16_t word) {
  bytes.push_back(static_cast<char>(ByteOfWord(word, 0)));
  bytes.push_back(static_cast<char>(ByteOfWord(word, 1)));
}

// The cast matters where char is signed: 0xFD has to read as 253, not as a negative number.
std::uint8_t FileByte(std::string_view bytes, std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); }

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

FileError BadFile(std::string detail) { return FileError{kBadFileMode, std::move(detail)}; }

// The name of the file in front of what went wrong with it.
FileError Named(const std::string& fileName, FileError error) {
  error.detail = fileName + ": " + error.detail;
  return error;
}

}  // namespace

Result<std::string> EncodeMemoryImage(std::span<const std::int16_t> buffer, int length) {
  const auto bufferBytes = static_cast<long long>(buffer.size()) * 2;
  // These checks also keep the cast to a 16-bit length word below from losing anything, and
  // ImageByte inside the buffer.
  if (length < 0 || length > kLargestMemoryImageLength || length > bufferBytes) {
    return BadFile("memory image length " + std::to_string(length) + " for a buffer of " + std::to_string(bufferBytes) +
                   " bytes");
  }
  std::string bytes;
  bytes.reserve(kMemoryImageHeaderBytes + length);
  bytes.push_back(static_cast<char>(kMemoryImageType));
  PutWord(bytes, kImageBufferSegment);
  PutWord(bytes, 0);
  PutWord(bytes, static_cast<std::uint16_t>(length));
  for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(ImageByte(buffer, i)));
  return bytes;
}

// N words become 4N data bytes: the array takes 2N and zeros take the rest. A 40 x 30 image of 302
// words gives a length of 1208. The largest N is 16383, for 65532 bytes; one word more would
// overflow the length word.
Result<std::string> EncodeSavedImage(std::span<const std::int16_t> array) {
  if (array.size() > static_cast<std::size_t>(kLargestSavedImageElements)) {
    return BadFile("an array of " + std::to_string(array.size()) + " words does not fit a memory image (at most " +
                   std::to_string(kLargestSavedImageElements) + ", 64 KB written twice over)");
  }
  ImageArray buffer(array.begin(), array.end());
  buffer.resize(array.size() * 2, 0);
  return EncodeMemoryImage(buffer, static_cast<int>(array.size()) * 4);
}

Result<ImageArray> DecodeMemoryImage(std::string_view file, int maxDataBytes) {
  if (file.size() < static_cast<std::size_t>(kMemoryImageHeaderBytes)) {
    return BadFile("not a memory image: " + std::to_string(file.size()) + " bytes, shorter than its 7-byte header");
  }
  // The type byte, the segment and the offset say where the data once lay in
  // memory; they change nothing about where it goes now.
  const int length = WordOfBytes(FileByte(file, kLengthOffset), FileByte(file, kLengthOffset + 1));
  if (length > maxDataBytes) {
    return BadFile("its header says " + std::to_string(length) + " data bytes, more than the " +
                   std::to_string(maxDataBytes) + " a load holds");
  }
  const std::size_t held = file.size() - kMemoryImageHeaderBytes;
  if (held < static_cast<std::size_t>(length)) {
    return BadFile("its header says " + std::to_string(length) + " data bytes, the file holds " + std::to_string(held));
  }
  // Rounds up, so 5 data bytes take 3 words and the last high byte stays 0. A length of 0 gives an
  // empty array, which is no error here.
  ImageArray data(static_cast<std::size_t>(length + 1) / 2, 0);
  for (int i = 0; i < length; ++i) SetImageByte(data, i, FileByte(file, kMemoryImageHeaderBytes + i));
  return data;
}

Result<ImageArray> DecodeMemoryImage(std::string_view file, const MemoryImageLimits& limits) {
  Result<ImageArray> data = DecodeMemoryImage(file, limits.dataBytes);
  if (!data) return data;
  // The first decode has already proved the header whole, so these bytes exist. The length is read
  // again because the array's size hides an odd length: 5 bytes and 6 bytes both give 3 words.
  const int length = WordOfBytes(FileByte(file, kLengthOffset), FileByte(file, kLengthOffset + 1));
  if (FileResult refused = CheckImageFits(*data, length, limits.width, limits.height)) return *refused;
  return data;
}

FileResult CheckImageFits(std::span<const std::int16_t> image, int dataBytes, int maxWidth, int maxHeight) {
  if (image.size() < 2 || dataBytes < kImageHeaderBytes) {
    return BadFile("its " + std::to_string(dataBytes) + " data bytes hold no image header");
  }
  // Read as unsigned, a stored -1 becomes 65535 and fails the size check instead of passing as a
  // small number.
  const int width = static_cast<std::uint16_t>(image[0]);
  const int height = static_cast<std::uint16_t>(image[1]);
  if (width == 0 || height == 0 || width > maxWidth || height > maxHeight) {
    return BadFile("an image of " + Size(width, height) + " pixels; a picture is 1 x 1 to " +
                   Size(maxWidth, maxHeight));
  }
  const int needed = ImageArrayBytes(width, height);
  // The smaller of the two counts decides, so neither the padding byte of an odd length nor a
  // dataBytes larger than the span can make an image seem complete.
  const auto held = std::min<long long>(dataBytes, static_cast<long long>(image.size()) * 2);
  if (needed > held) {
    return BadFile("an image of " + Size(width, height) + " needs " + std::to_string(needed) +
                   " bytes, the file holds " + std::to_string(dataBytes));
  }
  return std::nullopt;
}

Result<std::string> EncodeSheetImage(const SpriteSheet& sheet) {
  if (sheet.frameCount < 2) return BadFile("a sheet of " + std::to_string(sheet.frameCount) + " frames");
  Result<std::string> bytes = EncodeSavedImage(sheet.sprites);
  if (!bytes) return bytes;
  // The zeros begin right after the array, which is 2N of the 4N bytes.
  const std::size_t at = kMemoryImageHeaderBytes + sheet.sprites.size() * 2;
  // Overwrites zeros instead of inserting, so the file size and the length word stay right. The
  // count follows the mark, low byte first.
  bytes->replace(at, kSheetMark.size(), kSheetMark);
  (*bytes)[at + kSheetMark.size()] = static_cast<char>(ByteOfWord(static_cast<std::uint16_t>(sheet.frameCount), 0));
  (*bytes)[at + kSheetMark.size() + 1] = static_cast<char>(ByteOfWord(static_cast<std::uint16_t>(sheet.frameCount), 1));
  return bytes;
}

// Has three outcomes: an empty optional for a file without the mark, an error for a marked file
// whose contents disagree with it, and otherwise the sheet. Callers must test for the error before
// looking at the optional.
Result<std::optional<SpriteSheet>> DecodeSheetImage(std::string_view file, const SheetImageLimits& limits) {
  if (file.size() < static_cast<std::size_t>(kMemoryImageHeaderBytes)) return std::optional<SpriteSheet>();
  const int length = WordOfBytes(FileByte(file, kLengthOffset), FileByte(file, kLengthOffset + 1));
  // The mark sits in the second half of the data, right after the array.
  if (length % 4 != 0 || file.size() < static_cast<std::size_t>(kMemoryImageHeaderBytes + length)) {
    return std::optional<SpriteSheet>();
  }
  const std::size_t arrayBytes = static_cast<std::size_t>(length) / 2;
  // With a length of 1208 the array takes 604 bytes, so the tail starts at file byte 611 and is
  // 604 bytes long.
  const std::string_view tail = file.substr(kMemoryImageHeaderBytes + arrayBytes, arrayBytes);
  if (tail.size() < static_cast<std::size_t>(kSheetMarkBytes) || !tail.starts_with(kSheetMark)) {
    return std::optional<SpriteSheet>();
  }
  const int count = WordOfBytes(FileByte(tail, kSheetMark.size()), FileByte(tail, kSheetMark.size() + 1));
  Result<ImageArray> data = DecodeMemoryImage(file, limits.frame.dataBytes);
  if (!data) return data.Error();
  // Checks the first frame only. Passing it guarantees two header words and a size above zero,
  // which the lines below rely on.
  if (FileResult refused = CheckImageFits(*data, length, limits.frame.width, limits.frame.height)) return *refused;
  SpriteSheet sheet;
  sheet.frameWidth = ImageWidth(*data);
  sheet.frameHeight = ImageHeight(*data);
  sheet.frameElements = ImageArrayElements(sheet.frameWidth, sheet.frameHeight);
  sheet.frameCount = count;
  const std::string frames = std::to_string(count) + " frames of " + Size(sheet.frameWidth, sheet.frameHeight);
  // Bounding the count first keeps the int products below small, as a marked file can claim up to
  // 65535 frames.
  if (count < 2 || count > limits.maxFrames) {
    return BadFile("a sheet of " + std::to_string(count) + " frames; a sheet holds 2 to " +
                   std::to_string(limits.maxFrames));
  }
  // The frames must fill the array exactly: three of 40 x 30 take 3 * 302 * 2 = 1812 bytes, so the
  // length must be 3624. This also keeps every frame start in the loop below inside the array.
  if (static_cast<std::size_t>(count) * static_cast<std::size_t>(sheet.frameElements) * 2 != arrayBytes) {
    return BadFile("a sheet of " + frames + " takes " + std::to_string(count * sheet.frameElements * 2) +
                   " bytes, its array holds " + std::to_string(arrayBytes));
  }
  for (int k = 0; k < count; ++k) {
    const int start = k * sheet.frameElements;
    const std::size_t first = static_cast<std::size_t>(start);
    // Comparing the raw header words with frame 0 is enough, since that frame's size has already
    // passed the limits.
    if ((*data)[first] != (*data)[0] || (*data)[first + 1] != (*data)[1]) {
      return BadFile("frame " + std::to_string(k) + " of a sheet of " + frames + " is " +
                     Size(static_cast<std::uint16_t>((*data)[first]), static_cast<std::uint16_t>((*data)[first + 1])));
    }
    sheet.frameStarts.push_back(start);
  }
  // Drops the second half, mark included, so that sprites holds frames only.
  data->resize(arrayBytes / 2);
  sheet.sprites = std::move(*data);
  return std::optional<SpriteSheet>(std::move(sheet));
}

FileResult SaveMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<const std::int16_t> buffer, int length) {
  const Result<std::string> bytes = EncodeMemoryImage(buffer, length);
  if (!bytes) return Named(fileName, bytes.Error());
  // Only an encoding error gets the name added here; the writer's result is passed on unchanged.
  return WriteFileSafely(directory, fileName, *bytes);
}

FileResult LoadMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<std::int16_t> buffer, int& dataBytes) {
  // ReadFileStart takes a name as it is, so it has to be checked before the call.
  if (FileResult bad = CheckFileName(fileName)) return bad;
  // Capping at the largest length keeps the cast to int in range. A buffer of 1001 words gives
  // 2002, so at most 2009 bytes are read.
  const int bufferBytes = static_cast<int>(std::min<std::size_t>(buffer.size() * 2, kLargestMemoryImageLength));
  // More than a header and a full buffer are never needed to decide.
  const Result<std::string> file = ReadFileStart(directory, fileName, kMemoryImageHeaderBytes + bufferBytes);
  if (!file) return Named(fileName, file.Error());
  const Result<ImageArray> data = DecodeMemoryImage(*file, bufferBytes);
  if (!data) return Named(fileName, data.Error());
  dataBytes = WordOfBytes(FileByte(*file, kLengthOffset), FileByte(*file, kLengthOffset + 1));
  // Copies byte by byte, so whatever lies past dataBytes keeps its old content, including the high
  // byte of the last word when the length is odd.
  for (int i = 0; i < dataBytes; ++i) SetImageByte(buffer, i, ImageByte(*data, i));
  return std::nullopt;
}

Result<std::optional<SpriteSheet>> LoadSheetImage(const WorkingDirectory& directory, const std::string& fileName,
                                                  const SheetImageLimits& limits) {
  if (FileResult bad = CheckFileName(fileName)) return *bad;
  // Reads up to the largest possible image, whatever the limits are, because the mark lies behind
  // the array and must be found before they apply.
  const Result<std::string> file =
      ReadFileStart(directory, fileName, kMemoryImageHeaderBytes + kLargestMemoryImageLength);
  if (!file) return Named(fileName, file.Error());
  Result<std::optional<SpriteSheet>> sheet = DecodeSheetImage(*file, limits);
  if (!sheet) return Named(fileName, sheet.Error());
  return sheet;
}

FileResult LoadMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<std::int16_t> buffer) {
  int dataBytes = 0;
  return LoadMemoryImage(directory, fileName, buffer, dataBytes);
}

}  // namespace pm
