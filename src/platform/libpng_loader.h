// libpng, loaded the first time a PNG is read or written instead of when the
// program starts. Linked, libpng16 and the zlib it needs cost every run about
// 170 KB of resident memory before main (the dynamic linker maps them and
// touches their headers, symbol tables, relocations and start-up code), and
// a window session that never reads or writes a PNG never calls them. So the
// program does not link libpng: it compiles against its header, for the types
// and for PNG_LIBPNG_VER_STRING (png_create_*_struct compare it with the
// loaded library's version and refuse a mismatch), and png_file_libpng.cpp
// calls the library only through the table below.
#pragma once

#include <png.h>

#include "platform/file_error.h"

namespace pm {

// The library by its soname, the ABI that png.h describes.
inline constexpr const char* kLibpngName = "libpng16.so.16";

// Every libpng function the codec calls: the table's member and the
// library's name for it.
#define PM_LIBPNG_FUNCTIONS(FUNCTION)                        \
  FUNCTION(createInfoStruct, png_create_info_struct)         \
  FUNCTION(createReadStruct, png_create_read_struct)         \
  FUNCTION(createWriteStruct, png_create_write_struct)       \
  FUNCTION(destroyReadStruct, png_destroy_read_struct)       \
  FUNCTION(destroyWriteStruct, png_destroy_write_struct)     \
  FUNCTION(error, png_error)                                 \
  FUNCTION(getPLTE, png_get_PLTE)                            \
  FUNCTION(getBitDepth, png_get_bit_depth)                   \
  FUNCTION(getColorType, png_get_color_type)                 \
  FUNCTION(getErrorPtr, png_get_error_ptr)                   \
  FUNCTION(getImageHeight, png_get_image_height)             \
  FUNCTION(getImageWidth, png_get_image_width)               \
  FUNCTION(getInterlaceType, png_get_interlace_type)         \
  FUNCTION(getIoPtr, png_get_io_ptr)                         \
  FUNCTION(getTRNS, png_get_tRNS)                            \
  FUNCTION(getValid, png_get_valid)                          \
  FUNCTION(longjmp, png_longjmp)                             \
  FUNCTION(readEnd, png_read_end)                            \
  FUNCTION(readImage, png_read_image)                        \
  FUNCTION(readInfo, png_read_info)                          \
  FUNCTION(readUpdateInfo, png_read_update_info)             \
  FUNCTION(setIHDR, png_set_IHDR)                            \
  FUNCTION(setPLTE, png_set_PLTE)                            \
  FUNCTION(setAddAlpha, png_set_add_alpha)                   \
  FUNCTION(setExpand, png_set_expand)                        \
  FUNCTION(setGrayToRgb, png_set_gray_to_rgb)                \
  FUNCTION(setInterlaceHandling, png_set_interlace_handling) \
  FUNCTION(setLongjmpFn, png_set_longjmp_fn)                 \
  FUNCTION(setPacking, png_set_packing)                      \
  FUNCTION(setReadFn, png_set_read_fn)                       \
  FUNCTION(setScale16, png_set_scale_16)                     \
  FUNCTION(setTRNS, png_set_tRNS)                            \
  FUNCTION(setWriteFn, png_set_write_fn)                     \
  FUNCTION(sigCmp, png_sig_cmp)                              \
  FUNCTION(writeEnd, png_write_end)                          \
  FUNCTION(writeInfo, png_write_info)                        \
  FUNCTION(writeRow, png_write_row)

struct Libpng {
// NOLINTNEXTLINE(bugprone-macro-parentheses): `member` is the name being declared.
#define PM_LIBPNG_POINTER(member, function) decltype(&::function) member = nullptr;
  PM_LIBPNG_FUNCTIONS(PM_LIBPNG_POINTER)
#undef PM_LIBPNG_POINTER
};

// The process's libpng, loaded by the first call; every later call returns
// what the first one did, the table or the failure (a library missing at the
// first PNG is not looked for again). Any thread may call it. The failure is
// "Bad file mode", "cannot load libpng16.so.16: WHY", WHY being the dynamic
// linker's words (the file is not there, or a function is not in it).
const Result<Libpng>& LoadLibpng();

// What LoadLibpng does once, done anew for the library `name` (a soname or a
// path): the tests give it one that is not there and one that is not libpng.
// A library that has every function stays loaded; one that lacks any is
// unloaded again.
Result<Libpng> LoadLibpngFrom(const char* name);

}  // namespace pm
