// The ".img" file: a BASIC memory image (BSAVE / BLOAD), a 7-byte header
// (type 0xFD, segment word, offset word, length word, all little-endian)
// followed by `length` bytes of memory copied as they are.
#pragma once

#include <span>
#include <string>

#include "files/formats/file_error.h"
#include "files/formats/image_array.h"
#include "platform/working_directory.h"

namespace pm {

constexpr int kMemoryImageHeaderBytes = 7;
constexpr std::uint8_t kMemoryImageType = 0xFD;
// The segment word written into new files; readers ignore it.
constexpr std::uint16_t kImageBufferSegment = 0x1F3C;

// The whole file: the header and the first `length` bytes of `buffer`. A
// length beyond the buffer, or one the length word cannot hold, is refused
// with "Bad file mode": the bytes past the buffer's end are never read.
FileResult MemoryImageBytes(std::span<const std::int16_t> buffer, int length, std::string& bytes);

// Writes MemoryImageBytes to `fileName` in `directory`. The file is written
// to a temporary file in the same directory and put in place of the old one
// only when every byte is written and flushed, so a failed save leaves an
// earlier file as it was (WriteFileSafely). Errors: "Bad file name" (empty or
// unusable name, see CheckFileName in safe_file_write.h), "Path not found"
// (no such directory), "Permission denied" (a directory or file the user may
// not write), "Disk full", "Bad file mode" (a directory in the way, or a
// length MemoryImageBytes refuses; nothing is written then).
FileResult SaveMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<const std::int16_t> buffer, int length);

// Reads the header and `length` data bytes of `fileName` in `directory` into
// `buffer` from element 0; the type byte, segment and offset are not checked.
// The file is checked before anything is stored: a missing file is "File not
// found"; anything but a regular file (a directory, a named pipe or a device
// put in its place) is "Bad file mode" before a byte is read from it; a file
// shorter than its header says, or a length beyond the buffer, is "Bad file
// mode" and the buffer is left untouched.
FileResult LoadMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<std::int16_t> buffer);
// The same, also giving the length field of a file that loaded (the number of
// bytes now in the buffer), which CheckImageFits needs.
FileResult LoadMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<std::int16_t> buffer, int& dataBytes);

// The largest image a load accepts: the image window's size. No save can
// produce a larger one.
constexpr int kMaxLoadImageWidth = 40;
constexpr int kMaxLoadImageHeight = 30;

// Whether the ImageArray at element 0 of `image`, loaded from a file of
// `dataBytes` data bytes, can be drawn: "Bad file mode" when its width is 0
// or over 40, its height 0 or over 30, or its rows need more bytes than the
// file held (or than `image` holds). Empty when it fits.
FileResult CheckImageFits(std::span<const std::int16_t> image, int dataBytes);

}  // namespace pm
