#include "files/convert/png_picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/convert/ega_colours.h"

namespace pm {

namespace {

constexpr int kOpaque = 255;
constexpr int kOutputBitDepth = 4;  // 16 colours: two pixels a byte
constexpr int kRgbaChannels = 4;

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

// libpng's messages end a decode by longjmp; the last one is kept for the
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

// Decodes into 8-bit RGBA rows. libpng reports errors by longjmp, so
// everything it touches is owned by the caller and nothing with a
// destructor lives in this frame. 0 on success, or a problem.
const char* DecodeRgba(ReadSource* source, ErrorText* error, std::vector<png_byte>* rgba, std::vector<png_bytep>* rows,
                       png_uint_32* width, png_uint_32* height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, KeepError, IgnoreWarning);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return error->text[0] != '\0' ? error->text : "libpng could not read it";
  }
  png_set_read_fn(png, source, ReadFromMemory);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  if (*width > static_cast<png_uint_32>(kLargestPictureWidth) ||
      *height > static_cast<png_uint_32>(kLargestPictureHeight)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;  // the caller names the size
  }
  // Every kind of PNG to 8-bit RGBA, with no gamma correction: the colour
  // values are compared with the EGA's as they are stored.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, kOpaque, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  rgba->assign(static_cast<std::size_t>(*width) * *height * kRgbaChannels, 0);
  rows->assign(*height, nullptr);
  for (png_uint_32 y = 0; y < *height; ++y) {
    (*rows)[y] = rgba->data() + static_cast<std::size_t>(y) * *width * kRgbaChannels;
  }
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return nullptr;
}

std::string Hex(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

const char* EncodeIndexed(std::string* out, const std::vector<png_byte>* pixels, png_uint_32 width, png_uint_32 height,
                          int transparentColour) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "libpng could not write the picture";
  }
  png_set_write_fn(png, out, WriteToMemory, FlushNothing);
  png_set_IHDR(png, info, width, height, kOutputBitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[kColourCount];
  for (int i = 0; i < kColourCount; ++i) {
    const Rgb& ega = kEgaPalette[static_cast<std::size_t>(i)];
    palette[i] = png_color{ega.red, ega.green, ega.blue};
  }
  png_set_PLTE(png, info, palette, kColourCount);
  png_byte alpha[kColourCount];
  if (transparentColour >= 0) {
    // tRNS lists the alpha of palette entries 0..n - 1; the ones after it
    // are opaque, so it ends at the transparent one.
    std::memset(alpha, kOpaque, sizeof alpha);
    alpha[transparentColour] = 0;
    png_set_tRNS(png, info, alpha, transparentColour + 1, nullptr);
  }
  png_write_info(png, info);
  png_set_packing(png);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_write_row(png, pixels->data() + static_cast<std::size_t>(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return nullptr;
}

}  // namespace

std::optional<std::string> DecodePng(std::string_view bytes, bool nearest, Picture& picture) {
  if (png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, std::min<std::size_t>(bytes.size(), 8)) != 0 ||
      bytes.size() < 8) {
    return "not a PNG file";
  }
  ReadSource source{bytes};
  ErrorText error;
  std::vector<png_byte> rgba;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (const char* problem = DecodeRgba(&source, &error, &rgba, &rows, &width, &height)) {
    return "not a PNG that can be read: " + std::string(problem);
  }
  if (width > static_cast<png_uint_32>(kLargestPictureWidth) ||
      height > static_cast<png_uint_32>(kLargestPictureHeight)) {
    return "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
           std::to_string(kLargestPictureWidth) + " x " + std::to_string(kLargestPictureHeight);
  }
  Picture decoded;
  decoded.width = static_cast<int>(width);
  decoded.height = static_cast<int>(height);
  decoded.colours.assign(static_cast<std::size_t>(width) * height, 0);
  bool anyTransparent = false;
  std::vector<bool> transparent(decoded.colours.size(), false);
  for (std::size_t i = 0; i < decoded.colours.size(); ++i) {
    const png_byte* pixel = &rgba[i * kRgbaChannels];
    if (pixel[3] == 0) {
      transparent[i] = true;
      anyTransparent = true;
      continue;
    }
    const Rgb colour{pixel[0], pixel[1], pixel[2]};
    std::optional<int> number = EgaColourOf(colour);
    if (!number && !nearest) {
      return "the pixel at (" + std::to_string(i % width) + ", " + std::to_string(i / width) + ") has the colour " +
             Hex(colour) + ", which is not one of the 16 EGA colours (--nearest maps it to the nearest)";
    }
    decoded.colours[i] = static_cast<std::uint8_t>(number ? *number : NearestEgaColour(colour));
  }
  if (anyTransparent) decoded.transparent = std::move(transparent);
  picture = std::move(decoded);
  return std::nullopt;
}

std::optional<std::string> EncodePng(const Picture& picture, int scale, std::optional<int> transparentColour,
                                     std::string& png) {
  const auto width = static_cast<png_uint_32>(picture.width * scale);
  const auto height = static_cast<png_uint_32>(picture.height * scale);
  std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height);
  for (png_uint_32 y = 0; y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      const int px = static_cast<int>(x) / scale;
      const int py = static_cast<int>(y) / scale;
      const bool clear = transparentColour && picture.IsTransparent(px, py);
      pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<png_byte>(clear ? *transparentColour : picture.At(px, py));
    }
  }
  png.clear();
  if (const char* problem = EncodeIndexed(&png, &pixels, width, height, transparentColour.value_or(-1))) {
    return std::string(problem);
  }
  return std::nullopt;
}

}  // namespace pm
