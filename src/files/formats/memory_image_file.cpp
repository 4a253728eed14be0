#include "files/formats/memory_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

#include "files/formats/safe_file_write.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

// The header: type byte, then the segment word at 1, the offset word at 3 and
// the length word at 5.
constexpr int kLengthOffset = 5;
constexpr int kMaxLength = std::numeric_limits<std::uint16_t>::max();

void PutWord(std::string& bytes, std::uint16_t word) {
  bytes.push_back(static_cast<char>(word & 0xFF));
  bytes.push_back(static_cast<char>(word >> 8));
}

std::uint16_t WordAt(std::string_view bytes, int offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                    static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

// Byte `index` of the buffer's memory: element index / 2, low byte first.
std::uint8_t BufferByte(std::span<const std::int16_t> buffer, int index) {
  const auto word = static_cast<std::uint16_t>(buffer[index / 2]);
  return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

void SetBufferByte(std::span<std::int16_t> buffer, int index, std::uint8_t value) {
  auto word = static_cast<std::uint16_t>(buffer[index / 2]);
  word = index % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                        : static_cast<std::uint16_t>((word & 0x00FF) | value << 8);
  buffer[index / 2] = static_cast<std::int16_t>(word);
}

// Reads at most `limit` bytes of the file: more than a header and a full
// buffer are never needed to decide whether the file loads.
FileResult ReadFileStart(const WorkingDirectory& directory, const std::string& fileName, std::size_t limit,
                         std::string& bytes) {
  const auto failed = [&fileName](const char* what) {
    return FileErrorFromErrno(errno, FileAccess::Read,
                              std::string(what) + " " + fileName + ": " + std::strerror(errno));
  };
  if (directory.Fd() < 0) {
    errno = directory.OpenError();
    return failed("open the directory of");
  }
  // O_NONBLOCK: a named pipe put in the file's place must not wait for a
  // writer before fstat can refuse it; O_NOCTTY: nor may a terminal become
  // the program's own.
  const int fd = openat(directory.Fd(), fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failed("open");
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    FileResult result = failed("fstat");
    close(fd);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return FileError{kBadFileMode, fileName + " is not a regular file"};
  }
  bytes.assign(limit, '\0');
  std::size_t done = 0;
  FileResult result;
  while (done < limit) {
    const ssize_t got = read(fd, bytes.data() + done, limit - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      result = failed("read");
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  bytes.resize(done);
  return result;
}

}  // namespace

FileResult MemoryImageBytes(std::span<const std::int16_t> buffer, int length, std::string& bytes) {
  const auto bufferBytes = static_cast<long long>(buffer.size()) * 2;
  if (length < 0 || length > kMaxLength || length > bufferBytes) {
    return FileError{kBadFileMode, "memory image length " + std::to_string(length) + " for a buffer of " +
                                       std::to_string(bufferBytes) + " bytes"};
  }
  bytes.clear();
  bytes.reserve(kMemoryImageHeaderBytes + length);
  bytes.push_back(static_cast<char>(kMemoryImageType));
  PutWord(bytes, kImageBufferSegment);
  PutWord(bytes, 0);
  PutWord(bytes, static_cast<std::uint16_t>(length));
  for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(BufferByte(buffer, i)));
  return std::nullopt;
}

FileResult SaveMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<const std::int16_t> buffer, int length) {
  std::string bytes;
  if (FileResult refused = MemoryImageBytes(buffer, length, bytes)) return refused;
  return WriteFileSafely(directory, fileName, bytes);
}

FileResult LoadMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<std::int16_t> buffer, int& dataBytes) {
  if (FileResult bad = CheckFileName(fileName)) return bad;
  const std::size_t bufferBytes = buffer.size() * 2;
  std::string bytes;
  if (FileResult failed = ReadFileStart(directory, fileName, kMemoryImageHeaderBytes + bufferBytes, bytes))
    return failed;

  if (bytes.size() < static_cast<std::size_t>(kMemoryImageHeaderBytes)) {
    return FileError{kBadFileMode, fileName + ": " + std::to_string(bytes.size()) + " bytes, no whole header"};
  }
  // The type byte, the segment and the offset say where the data once lay in
  // memory; they change nothing about where it goes now.
  const int length = WordAt(bytes, kLengthOffset);
  if (static_cast<std::size_t>(length) > bufferBytes) {
    return FileError{kBadFileMode, fileName + ": length " + std::to_string(length) + " is more than the buffer's " +
                                       std::to_string(bufferBytes) + " bytes"};
  }
  if (bytes.size() < static_cast<std::size_t>(kMemoryImageHeaderBytes + length)) {
    return FileError{kBadFileMode, fileName + ": length " + std::to_string(length) + " but only " +
                                       std::to_string(bytes.size() - kMemoryImageHeaderBytes) + " data bytes"};
  }
  for (int i = 0; i < length; ++i) {
    SetBufferByte(buffer, i, static_cast<std::uint8_t>(bytes[kMemoryImageHeaderBytes + i]));
  }
  dataBytes = length;
  return std::nullopt;
}

FileResult LoadMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<std::int16_t> buffer) {
  int dataBytes = 0;
  return LoadMemoryImage(directory, fileName, buffer, dataBytes);
}

FileResult CheckImageFits(std::span<const std::int16_t> image, int dataBytes) {
  if (image.size() < 2) return FileError{kBadFileMode, "image without a header"};
  const int width = static_cast<std::uint16_t>(image[0]);
  const int height = static_cast<std::uint16_t>(image[1]);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width == 0 || width > kMaxLoadImageWidth || height == 0 || height > kMaxLoadImageHeight) {
    return FileError{kBadFileMode, "image of " + size + " does not fit the image window"};
  }
  const int needed = ImageArrayBytes(width, height);
  const auto held = std::min<long long>(dataBytes, static_cast<long long>(image.size()) * 2);
  if (needed > held) {
    return FileError{kBadFileMode, "image of " + size + " needs " + std::to_string(needed) + " bytes, the file holds " +
                                       std::to_string(dataBytes)};
  }
  return std::nullopt;
}

}  // namespace pm
