// The ".img" file: a BASIC memory image (BSAVE / BLOAD), a 7-byte header
// (type 0xFD, segment word, offset word, length word, all little-endian)
// followed by `length` bytes of memory copied as they are. The memory is an
// ImageArray: one image, or a sheet of them one after another, and as many
// zero bytes again (a save writes twice the array's bytes).
//
// This is the one codec of the format: the editor's save and load, the
// converter and the start image all encode and decode here, over bytes, each
// with its own limits.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/formats/drawing.h"
#include "files/formats/image_array.h"
#include "files/formats/sheet.h"
#include "files/formats/sprite_sheet.h"
#include "platform/file_error.h"
#include "platform/working_directory.h"

namespace pm {

constexpr int kMemoryImageHeaderBytes = 7;
constexpr std::uint8_t kMemoryImageType = 0xFD;
// The segment word written into new files; readers ignore it.
constexpr std::uint16_t kImageBufferSegment = 0x1F3C;
// The most data bytes a length word can count.
constexpr int kLargestMemoryImageLength = 65535;

// What a reader holds: the data bytes it has room for (a longer length
// field is refused, never cut short) and the largest image it takes.
struct MemoryImageLimits {
  int dataBytes;
  int width;
  int height;
};
// The editor's load and its start image: imageBuffer, and a drawing.
inline constexpr MemoryImageLimits kLoadLimits{kImageBufferBytes, kDrawingWidth, kDrawingHeight};

// ---- Over bytes ----

// The whole file: the header and the first `length` bytes of `buffer`. A
// length beyond the buffer, or one the length word cannot hold, is refused
// with "Bad file mode": the bytes past the buffer's end are never read.
Result<std::string> EncodeMemoryImage(std::span<const std::int16_t> buffer, int length);
// A memory image as a save writes one: `array` and as many zero bytes again.
// An array of more words than the length word can count so is "Bad file
// mode".
constexpr int kLargestSavedImageElements = kLargestMemoryImageLength / 4;
Result<std::string> EncodeSavedImage(std::span<const std::int16_t> array);

// The data of a memory image, (length + 1) / 2 words, the last one padded
// with 0 for an odd length. The type byte, segment and offset are not
// looked at. "Bad file mode" when the header is not whole, the length is
// more than `maxDataBytes`, or the file holds fewer data bytes than the
// length says; bytes after them are ignored.
Result<ImageArray> DecodeMemoryImage(std::string_view file, int maxDataBytes);
// DecodeMemoryImage, then CheckImageFits: the data of a file whose image can
// be drawn.
Result<ImageArray> DecodeMemoryImage(std::string_view file, const MemoryImageLimits& limits);

// Whether the ImageArray at element 0 of `image`, of `dataBytes` data bytes,
// can be drawn: "Bad file mode" when it is 0 wide or high or larger than
// `maxWidth` x `maxHeight` (a load's are a Drawing's: no save can produce a
// larger one), or its rows need more bytes than the file held (or than
// `image` holds). Empty when it fits.
FileResult CheckImageFits(std::span<const std::int16_t> image, int dataBytes, int maxWidth = kDrawingWidth,
                          int maxHeight = kDrawingHeight);

// ---- Sheets of frames ----
//
// A sheet is saved as one array, its frames one after another (the layout
// of SpriteSheet, which convert --frames writes too), and as many zero words
// again, like any saved image. The first bytes of those zeros carry a mark
// no other memory image has: kSheetMark, then the frame count (a word).
// A save of one image writes only zeros there, and BLOAD and every loader
// stop at the array, so a marked sheet is still a plain memory image to
// them; the mark says only that the frames after the first belong to it.

inline constexpr std::string_view kSheetMark = "PMSHEET\x1A";
// The mark and its frame count: two frames of 1 x 1, the smallest sheet,
// leave 16 bytes of zeros for it.
inline constexpr int kSheetMarkBytes = static_cast<int>(kSheetMark.size()) + 2;

// The memory image of `sheet` (two frames or more): its sprites, then the
// zeros with the mark. A sheet whose array the length word cannot count
// twice over is "Bad file mode". Its masks are not part of it.
Result<std::string> EncodeSheetImage(const SpriteSheet& sheet);

// What a sheet's reader holds: frames no larger than `limits` (its
// dataBytes are the file's), at most `maxFrames` of them.
struct SheetImageLimits {
  MemoryImageLimits frame;
  int maxFrames;
};

// Whether `file` is a marked sheet, and if so its frames (no masks). Empty
// for every file that carries no mark, which is read as one image as
// before. A file with the mark whose frames do not agree with it (a frame
// count that does not fill the array, frames of different sizes, a length
// that is not twice the array, more frames or larger ones than `limits`
// take) is "Bad file mode".
Result<std::optional<SpriteSheet>> DecodeSheetImage(std::string_view file, const SheetImageLimits& limits);

// The editor's: frames of a drawing at most, and as many full-size ones as
// one memory image holds (54).
inline constexpr SheetImageLimits kLoadSheetLimits{
    {kLargestMemoryImageLength, kDrawingWidth, kDrawingHeight},
    kLargestMemoryImageLength / (4 * ImageArrayElements(kDrawingWidth, kDrawingHeight))};
static_assert(kLoadSheetLimits.maxFrames == kMaxSheetFrames, "a saved sheet is one memory image");

// ---- Files in the editor's directory ----

// Writes EncodeMemoryImage to `fileName` in `directory`. The file is written
// to a temporary file in the same directory and put in place of the old one
// only when every byte is written and flushed, so a failed save leaves an
// earlier file as it was (WriteFileSafely). Errors: "Bad file name" (empty or
// unusable name, see CheckFileName in safe_file_write.h), "Path not found"
// (no such directory), "Permission denied" (a directory or file the user may
// not write), "Disk full", "Bad file mode" (a directory in the way, or a
// length EncodeMemoryImage refuses; nothing is written then).
FileResult SaveMemoryImage(const WorkingDirectory& directory, const std::string& fileName,
                           std::span<const std::int16_t> buffer, int length);

// Reads `fileName` in `directory` and puts its data into `buffer` from
// element 0 (DecodeMemoryImage with the buffer's size as the limit). The
// file is checked before anything is stored: a missing file is "File not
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

// Reads `fileName` in `directory` whole (checked as LoadMemoryImage checks
// it) and decodes it with DecodeSheetImage: the sheet when the file is a
// marked one, empty when it is any other memory image (which
// LoadMemoryImage then loads as before). The detail begins with the name.
Result<std::optional<SpriteSheet>> LoadSheetImage(const WorkingDirectory& directory, const std::string& fileName,
                                                  const SheetImageLimits& limits);

}  // namespace pm
