// The ".img" file: a BASIC memory image (BSAVE / BLOAD), a 7-byte header
// (type 0xFD, segment word, offset word, length word, all little-endian)
// followed by `length` bytes of memory copied as they are.
#pragma once

#include <span>
#include <string>

#include "files/file_error.h"
#include "files/image_array.h"

namespace pm {

constexpr int kMemoryImageHeaderBytes = 7;
constexpr std::uint8_t kMemoryImageType = 0xFD;
// The segment word written into new files; readers ignore it.
constexpr std::uint16_t kImageBufferSegment = 0x1F3C;

// Writes the header and the first `length` bytes of `buffer`. The file is
// written to a temporary file in the same directory and renamed over the old
// one only when every byte is written and flushed, so a failed save leaves an
// earlier file as it was. Errors: "Bad file name" (empty or unusable name),
// "Path not found", "Disk full", "Bad file mode" (a directory in the way).
FileResult SaveMemoryImage(const std::string& fileName, std::span<const std::int16_t> buffer, int length);

// Reads the header and `length` data bytes into `buffer` from element 0; the
// type byte, segment and offset are not checked. The file is checked before
// anything is stored: a missing file is "File not found"; a file shorter than
// its header says, or a length beyond the buffer, is "Bad file mode" and the
// buffer is left untouched.
FileResult LoadMemoryImage(const std::string& fileName, std::span<std::int16_t> buffer);

}  // namespace pm
