// png_file.h with libpng, loaded by the first call (platform/libpng_loader.h).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/fatal_error.h"
#include "platform/libpng_loader.h"
#include "platform/png_file.h"

namespace pm {

namespace {

constexpr int kOpaque = 255;
constexpr int kRgbaChannels = 4;
constexpr std::size_t kSignatureBytes = 8;

// libpng's callbacks run only inside a call that has loaded it.
const Libpng& Loaded() { return *LoadLibpng(); }

// png_jmpbuf, through the table.
std::jmp_buf& JumpBuffer(const Libpng& libpng, png_structp png) {
  // setLongjmpFn stores the function that libpng.longjmp will jump through and returns the buffer
  // for setjmp to fill. The size passed lets the library compare its idea of a jmp_buf with the
  // program's.
  return *libpng.setLongjmpFn(png, std::longjmp, sizeof(std::jmp_buf));
}

// The bytes are only viewed, so the file must outlive the decode. offset is the next unread byte
// and never passes the end, so the subtraction in ReadFromMemory cannot wrap.
struct ReadSource {
  std::string_view bytes;
  std::size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  const Libpng& libpng = Loaded();
  auto* source = static_cast<ReadSource*>(libpng.getIoPtr(png));
  // error jumps back to the worker, so the copy is not reached with too few bytes: at offset 96 of
  // 100, a request for 8 finds 4 left and ends the decode.
  if (source->bytes.size() - source->offset < length) libpng.error(png, "the file ends before the picture does");
  std::memcpy(out, source->bytes.data() + source->offset, length);
  source->offset += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
  const Libpng& libpng = Loaded();
  auto* out = static_cast<std::string*>(libpng.getIoPtr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but a function must still be given: with a null one libpng may fall
// back to its stdio flush, which would take the string for a FILE.
void FlushNothing(png_structp) {}

// libpng ends a call by longjmp on an error; its message is kept for the
// user, and warnings are not shown.
struct ErrorText {
  // Empty means that no message was kept. A longer message is cut to 199 characters and the
  // terminator.
  char text[200] = "";
};

// libpng does not expect its error function to return, so this one ends in a jump. The text is
// copied first because the message may lie in a stack frame that the jump abandons. The value 1
// makes the worker's setjmp return nonzero and so enter its clean-up branch.
void KeepError(png_structp png, png_const_charp message) {
  const Libpng& libpng = Loaded();
  auto* error = static_cast<ErrorText*>(libpng.getErrorPtr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  libpng.longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

FileError Refused(std::string detail) { return FileError{kBadFileMode, std::move(detail)}; }

// The fallback words serve a worker that failed without KeepError running, for example when a
// libpng struct could not be created.
FileError Unreadable(const ErrorText& error) {
  return Refused("not a PNG that can be read: " +
                 std::string(error.text[0] != '\0' ? error.text : "libpng could not read it"));
}

// The length is tested first so that sigCmp does not read past a short file; its 0 means a match.
bool HasSignature(const Libpng& libpng, std::string_view file) {
  return file.size() >= kSignatureBytes &&
         libpng.sigCmp(reinterpret_cast<png_const_bytep>(file.data()), 0, kSignatureBytes) == 0;
}

// The workers below are where libpng may jump from: everything they touch
// is owned by the caller, and nothing with a destructor lives in their
// frames. Each returns false when libpng gave up.

bool EncodeRows(const Libpng& libpng, const IndexedPng* picture, const png_color* palette, std::string* out,
                ErrorText* error) {
  png_structp png = libpng.createWriteStruct(PNG_LIBPNG_VER_STRING, error, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = libpng.createInfoStruct(png);
  // setjmp returns 0 when first called, so the code goes on; a later libpng error returns here
  // with 1 and frees both structs. png and info are set before setjmp and not changed between it
  // and a jump, so their values are still good here.
  if (info == nullptr || setjmp(JumpBuffer(libpng, png))) {
    libpng.destroyWriteStruct(&png, &info);
    return false;
  }
  libpng.setWriteFn(png, out, WriteToMemory, FlushNothing);
  libpng.setIHDR(png, info, static_cast<png_uint_32>(picture->width), static_cast<png_uint_32>(picture->height),
                 picture->bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  libpng.setPLTE(png, info, palette, static_cast<int>(picture->palette.size()));
  // Without alpha no tRNS chunk is written, so reading the file back gives an empty alpha again.
  if (!picture->alpha.empty()) {
    libpng.setTRNS(png, info, picture->alpha.data(), static_cast<int>(picture->alpha.size()), nullptr);
  }
  // This writes the header chunks and fixes the file's bit depth, which setPacking relies on, so
  // packing is requested after it.
  libpng.writeInfo(png, info);
  // One index a byte in, packed to the bit depth by libpng.
  if (picture->bitDepth < 8) libpng.setPacking(png);
  for (int y = 0; y < picture->height; ++y) {
    libpng.writeRow(png, picture->indices.data() + static_cast<std::size_t>(y) * picture->width);
  }
  libpng.writeEnd(png, nullptr);
  libpng.destroyWriteStruct(&png, &info);
  return true;
}

struct RgbaRead {
  png_uint_32 width = 0, height = 0;
  bool tooLarge = false;
  bool ownAlpha = false;
};

// A true result does not promise pixels: a picture over the limits also returns true, with
// tooLarge set and rgba empty. The caller must test that first.
bool DecodeRgbaRows(const Libpng& libpng, ReadSource* source, int maxWidth, int maxHeight, ErrorText* error,
                    std::vector<png_byte>* rgba, std::vector<png_bytep>* rows, RgbaRead* read) {
  png_structp png = libpng.createReadStruct(PNG_LIBPNG_VER_STRING, error, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = libpng.createInfoStruct(png);
  if (info == nullptr || setjmp(JumpBuffer(libpng, png))) {
    libpng.destroyReadStruct(&png, &info, nullptr);
    return false;
  }
  libpng.setReadFn(png, source, ReadFromMemory);
  libpng.readInfo(png, info);
  read->width = libpng.getImageWidth(png, info);
  read->height = libpng.getImageHeight(png, info);
  // Asked before the conversions are set up, since they give every picture an alpha channel and
  // readUpdateInfo changes info to describe the output.
  read->ownAlpha =
      (libpng.getColorType(png, info) & PNG_COLOR_MASK_ALPHA) != 0 || libpng.getValid(png, info, PNG_INFO_tRNS) != 0;
  if (read->width > static_cast<png_uint_32>(maxWidth) || read->height > static_cast<png_uint_32>(maxHeight)) {
    read->tooLarge = true;
    libpng.destroyReadStruct(&png, &info, nullptr);
    return true;
  }
  // Every kind of PNG to 8-bit RGBA, with no gamma correction: the colour
  // values come out as they are stored.
  libpng.setExpand(png);
  // Scaling maps the full 16-bit range onto 8 bits, so 65535 becomes 255.
  libpng.setScale16(png);
  libpng.setGrayToRgb(png);
  // The opaque byte is added only where the expanded picture has no alpha; alpha from the file or
  // its tRNS is kept.
  libpng.setAddAlpha(png, kOpaque, PNG_FILLER_AFTER);
  libpng.setInterlaceHandling(png);
  // Conversions must be requested before this call. From here a row is width x 4 bytes, the size
  // the buffer below counts on: 10 x 3 pixels take 120 bytes.
  libpng.readUpdateInfo(png, info);
  rgba->assign(static_cast<std::size_t>(read->width) * read->height * kRgbaChannels, 0);
  rows->assign(read->height, nullptr);
  for (png_uint_32 y = 0; y < read->height; ++y) {
    (*rows)[y] = rgba->data() + static_cast<std::size_t>(y) * read->width * kRgbaChannels;
  }
  // The row pointers lead into rgba, which must not be resized while libpng fills it.
  libpng.readImage(png, rows->data());
  // Reads on to the closing chunk, so a file cut off after its last row is also refused.
  libpng.readEnd(png, nullptr);
  libpng.destroyReadStruct(&png, &info, nullptr);
  return true;
}

// Only the first paletteEntries and alphaEntries elements of the arrays are filled.
struct IndexedHeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0;
  bool indexed = false;
  bool interlaced = false;
  int paletteEntries = 0;
  png_color palette[PNG_MAX_PALETTE_LENGTH];
  int alphaEntries = 0;
  png_byte alpha[PNG_MAX_PALETTE_LENGTH];
};

bool DecodeIndexedRows(const Libpng& libpng, ReadSource* source, ErrorText* error, IndexedHeader* header,
                       std::vector<std::uint8_t>* indices, std::vector<png_bytep>* rows) {
  png_structp png = libpng.createReadStruct(PNG_LIBPNG_VER_STRING, error, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = libpng.createInfoStruct(png);
  if (info == nullptr || setjmp(JumpBuffer(libpng, png))) {
    libpng.destroyReadStruct(&png, &info, nullptr);
    return false;
  }
  libpng.setReadFn(png, source, ReadFromMemory);
  libpng.readInfo(png, info);
  header->width = libpng.getImageWidth(png, info);
  header->height = libpng.getImageHeight(png, info);
  header->bitDepth = libpng.getBitDepth(png, info);
  header->indexed = libpng.getColorType(png, info) == PNG_COLOR_TYPE_PALETTE;
  header->interlaced = libpng.getInterlaceType(png, info) != PNG_INTERLACE_NONE;
  // Another colour type is no libpng failure: the result is true, with indexed false and no
  // palette or indices read.
  if (!header->indexed) {
    libpng.destroyReadStruct(&png, &info, nullptr);
    return true;
  }
  png_colorp palette = nullptr;
  // libpng hands out pointers to its own tables, so the entries are copied before
  // destroyReadStruct frees them.
  if (libpng.getPLTE(png, info, &palette, &header->paletteEntries) != 0) {
    std::copy(palette, palette + header->paletteEntries, header->palette);
  }
  png_bytep alpha = nullptr;
  if (libpng.getTRNS(png, info, &alpha, &header->alphaEntries, nullptr) == 0 || alpha == nullptr) {
    header->alphaEntries = 0;
  } else {
    std::copy(alpha, alpha + header->alphaEntries, header->alpha);
  }
  // One index a byte out.
  libpng.setPacking(png);
  libpng.setInterlaceHandling(png);
  libpng.readUpdateInfo(png, info);
  indices->assign(static_cast<std::size_t>(header->width) * header->height, 0);
  rows->assign(header->height, nullptr);
  for (png_uint_32 y = 0; y < header->height; ++y) {
    (*rows)[y] = indices->data() + static_cast<std::size_t>(y) * header->width;
  }
  libpng.readImage(png, rows->data());
  libpng.readEnd(png, nullptr);
  libpng.destroyReadStruct(&png, &info, nullptr);
  return true;
}

}  // namespace

Result<std::string> EncodeIndexedPng(const IndexedPng& picture) {
  // Checked before the library is loaded. Passing also bounds the palette at 256 entries, so the
  // array below holds it.
  if (FileResult problem = CheckIndexedPng(picture)) return *problem;
  const Result<Libpng>& libpng = LoadLibpng();
  if (!libpng) return libpng.Error();
  const int entries = static_cast<int>(picture.palette.size());
  png_color palette[PNG_MAX_PALETTE_LENGTH];
  for (int i = 0; i < entries; ++i) {
    const PngColour& colour = picture.palette[static_cast<std::size_t>(i)];
    palette[i] = png_color{colour.red, colour.green, colour.blue};
  }
  std::string out;
  ErrorText error;
  if (!EncodeRows(*libpng, &picture, palette, &out, &error)) {
    return Refused("libpng could not write the picture" + std::string(error.text[0] != '\0' ? ": " : "") + error.text);
  }
  return out;
}

Result<RgbaPicture> DecodeRgbaPng(std::string_view file, int maxWidth, int maxHeight) {
  const Result<Libpng>& libpng = LoadLibpng();
  if (!libpng) return libpng.Error();
  if (!HasSignature(*libpng, file)) return Refused("not a PNG file");
  ReadSource source{file};
  ErrorText error;
  std::vector<png_byte> rgba;
  std::vector<png_bytep> rows;
  RgbaRead read;
  if (!DecodeRgbaRows(*libpng, &source, maxWidth, maxHeight, &error, &rgba, &rows, &read)) return Unreadable(error);
  if (read.tooLarge) {
    return Refused("a picture of " + std::to_string(read.width) + " x " + std::to_string(read.height) +
                   " pixels, larger than " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight));
  }
  // A palette index past the palette would come out black, taken for a
  // colour the picture never had: it is refused, naming the pixel.
  if (static_cast<unsigned char>(file[25]) == PNG_COLOR_TYPE_PALETTE) {
    // Byte 25 is the colour type: 8 signature bytes, then 4 of length, 4 of chunk name, 4 of
    // width, 4 of height and 1 of depth. The first decode succeeded, so the byte exists. This
    // second decode starts from a fresh source because the first one has been read through.
    ReadSource again{file};
    IndexedHeader header;
    std::vector<std::uint8_t> indices;
    std::vector<png_bytep> indexRows;
    if (!DecodeIndexedRows(*libpng, &again, &error, &header, &indices, &indexRows)) return Unreadable(error);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      if (indices[i] >= header.paletteEntries) {
        // The position follows from the row order: at width 10, i = 23 is pixel (3, 2).
        return Refused("pixel (" + std::to_string(i % header.width) + ", " + std::to_string(i / header.width) +
                       ") has palette index " + std::to_string(indices[i]) + ", past the palette's " +
                       std::to_string(header.paletteEntries) + " colours");
      }
    }
  }
  RgbaPicture picture;
  // The sizes fit an int, since they passed the caller's int limits.
  picture.width = static_cast<int>(read.width);
  picture.height = static_cast<int>(read.height);
  picture.rgba = std::move(rgba);
  picture.ownAlpha = read.ownAlpha;
  return picture;
}

Result<IndexedPng> DecodeIndexedPng(std::string_view file) {
  const Result<Libpng>& libpng = LoadLibpng();
  if (!libpng) return libpng.Error();
  if (!HasSignature(*libpng, file)) return Refused("not a PNG file");
  ReadSource source{file};
  ErrorText error;
  IndexedHeader header;
  std::vector<std::uint8_t> indices;
  std::vector<png_bytep> rows;
  if (!DecodeIndexedRows(*libpng, &source, &error, &header, &indices, &rows)) return Unreadable(error);
  // Tested before the palette is used, as the worker leaves it unfilled for other colour types.
  if (!header.indexed) return Refused("not an indexed PNG");
  IndexedPng picture;
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  picture.bitDepth = header.bitDepth;
  picture.interlaced = header.interlaced;
  for (int i = 0; i < header.paletteEntries; ++i) {
    picture.palette.push_back(PngColour{header.palette[i].red, header.palette[i].green, header.palette[i].blue});
  }
  picture.alpha.assign(header.alpha, header.alpha + header.alphaEntries);
  picture.indices = std::move(indices);
  return picture;
}

}  // namespace pm
