// png_file.h with libpng.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/fatal_error.h"
#include "platform/png_file.h"

namespace pm {

namespace {

constexpr int kOpaque = 255;
constexpr int kRgbaChannels = 4;
constexpr std::size_t kSignatureBytes = 8;

struct ReadSource {
  std::string_view bytes;
  std::size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
  if (source->bytes.size() - source->offset < length) png_error(png, "the file ends before the picture does");
  std::memcpy(out, source->bytes.data() + source->offset, length);
  source->offset += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// libpng ends a call by longjmp on an error; its message is kept for the
// user, and warnings are not shown.
struct ErrorText {
  char text[200] = "";
};

void KeepError(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

FileError Refused(std::string detail) { return FileError{kBadFileMode, std::move(detail)}; }

FileError Unreadable(const ErrorText& error) {
  return Refused("not a PNG that can be read: " +
                 std::string(error.text[0] != '\0' ? error.text : "libpng could not read it"));
}

bool HasSignature(std::string_view file) {
  return file.size() >= kSignatureBytes &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(file.data()), 0, kSignatureBytes) == 0;
}

// The workers below are where libpng may jump from: everything they touch
// is owned by the caller, and nothing with a destructor lives in their
// frames. Each returns false when libpng gave up.

bool EncodeRows(const IndexedPng* picture, const png_color* palette, std::string* out, ErrorText* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, WriteToMemory, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture->width), static_cast<png_uint_32>(picture->height),
               picture->bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(picture->palette.size()));
  if (!picture->alpha.empty()) {
    png_set_tRNS(png, info, picture->alpha.data(), static_cast<int>(picture->alpha.size()), nullptr);
  }
  png_write_info(png, info);
  // One index a byte in, packed to the bit depth by libpng.
  if (picture->bitDepth < 8) png_set_packing(png);
  for (int y = 0; y < picture->height; ++y) {
    png_write_row(png, picture->indices.data() + static_cast<std::size_t>(y) * picture->width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct RgbaRead {
  png_uint_32 width = 0, height = 0;
  bool tooLarge = false;
  bool ownAlpha = false;
};

bool DecodeRgbaRows(ReadSource* source, int maxWidth, int maxHeight, ErrorText* error, std::vector<png_byte>* rgba,
                    std::vector<png_bytep>* rows, RgbaRead* read) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, source, ReadFromMemory);
  png_read_info(png, info);
  read->width = png_get_image_width(png, info);
  read->height = png_get_image_height(png, info);
  read->ownAlpha =
      (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (read->width > static_cast<png_uint_32>(maxWidth) || read->height > static_cast<png_uint_32>(maxHeight)) {
    read->tooLarge = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  // Every kind of PNG to 8-bit RGBA, with no gamma correction: the colour
  // values come out as they are stored.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, kOpaque, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  rgba->assign(static_cast<std::size_t>(read->width) * read->height * kRgbaChannels, 0);
  rows->assign(read->height, nullptr);
  for (png_uint_32 y = 0; y < read->height; ++y) {
    (*rows)[y] = rgba->data() + static_cast<std::size_t>(y) * read->width * kRgbaChannels;
  }
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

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

bool DecodeIndexedRows(ReadSource* source, ErrorText* error, IndexedHeader* header, std::vector<std::uint8_t>* indices,
                       std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, source, ReadFromMemory);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->bitDepth = png_get_bit_depth(png, info);
  header->indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  header->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (!header->indexed) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &header->paletteEntries) != 0) {
    std::copy(palette, palette + header->paletteEntries, header->palette);
  }
  png_bytep alpha = nullptr;
  if (png_get_tRNS(png, info, &alpha, &header->alphaEntries, nullptr) == 0 || alpha == nullptr) {
    header->alphaEntries = 0;
  } else {
    std::copy(alpha, alpha + header->alphaEntries, header->alpha);
  }
  // One index a byte out.
  png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  indices->assign(static_cast<std::size_t>(header->width) * header->height, 0);
  rows->assign(header->height, nullptr);
  for (png_uint_32 y = 0; y < header->height; ++y) {
    (*rows)[y] = indices->data() + static_cast<std::size_t>(y) * header->width;
  }
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Result<std::string> EncodeIndexedPng(const IndexedPng& picture) {
  if (FileResult problem = CheckIndexedPng(picture)) return *problem;
  const int entries = static_cast<int>(picture.palette.size());
  png_color palette[PNG_MAX_PALETTE_LENGTH];
  for (int i = 0; i < entries; ++i) {
    const PngColour& colour = picture.palette[static_cast<std::size_t>(i)];
    palette[i] = png_color{colour.red, colour.green, colour.blue};
  }
  std::string out;
  ErrorText error;
  if (!EncodeRows(&picture, palette, &out, &error)) {
    return Refused("libpng could not write the picture" + std::string(error.text[0] != '\0' ? ": " : "") + error.text);
  }
  return out;
}

Result<RgbaPicture> DecodeRgbaPng(std::string_view file, int maxWidth, int maxHeight) {
  if (!HasSignature(file)) return Refused("not a PNG file");
  ReadSource source{file};
  ErrorText error;
  std::vector<png_byte> rgba;
  std::vector<png_bytep> rows;
  RgbaRead read;
  if (!DecodeRgbaRows(&source, maxWidth, maxHeight, &error, &rgba, &rows, &read)) return Unreadable(error);
  if (read.tooLarge) {
    return Refused("a picture of " + std::to_string(read.width) + " x " + std::to_string(read.height) +
                   " pixels, larger than " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight));
  }
  // A palette index past the palette would come out black, taken for a
  // colour the picture never had: it is refused, naming the pixel.
  if (static_cast<unsigned char>(file[25]) == PNG_COLOR_TYPE_PALETTE) {
    ReadSource again{file};
    IndexedHeader header;
    std::vector<std::uint8_t> indices;
    std::vector<png_bytep> indexRows;
    if (!DecodeIndexedRows(&again, &error, &header, &indices, &indexRows)) return Unreadable(error);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      if (indices[i] >= header.paletteEntries) {
        return Refused("pixel (" + std::to_string(i % header.width) + ", " + std::to_string(i / header.width) +
                       ") has palette index " + std::to_string(indices[i]) + ", past the palette's " +
                       std::to_string(header.paletteEntries) + " colours");
      }
    }
  }
  RgbaPicture picture;
  picture.width = static_cast<int>(read.width);
  picture.height = static_cast<int>(read.height);
  picture.rgba = std::move(rgba);
  picture.ownAlpha = read.ownAlpha;
  return picture;
}

Result<IndexedPng> DecodeIndexedPng(std::string_view file) {
  if (!HasSignature(file)) return Refused("not a PNG file");
  ReadSource source{file};
  ErrorText error;
  IndexedHeader header;
  std::vector<std::uint8_t> indices;
  std::vector<png_bytep> rows;
  if (!DecodeIndexedRows(&source, &error, &header, &indices, &rows)) return Unreadable(error);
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
