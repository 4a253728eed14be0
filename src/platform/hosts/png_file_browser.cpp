// png_file.h in a web page, where there is no libpng: the browser decodes
// images itself (createImageBitmap, then a canvas's pixels, with no colour
// conversion and no premultiplied alpha), and compresses with its own
// deflate (CompressionStream). An indexed PNG is put together here, chunk by
// chunk, so its palette and indices are exactly the picture's: a canvas's
// own PNG encoding writes true colour only. Both of the browser's operations
// are asynchronous; the program waits for them through Asyncify.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fatal_error.h"
#include "platform/png_file.h"

namespace pm {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kColourTypeIndexed = 3;

FileError Refused(std::string detail) { return FileError{kBadFileMode, std::move(detail)}; }

bool HasSignature(std::string_view file) {
  return file.size() >= kSignature.size() && std::memcmp(file.data(), kSignature.data(), kSignature.size()) == 0;
}

std::uint32_t BigEndian(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) crc = kTable[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutBigEndian(out, Crc32(typed));
}

// The rows as PNG holds them before compression: each row's filter byte (0,
// none), then its indices packed at the bit depth, the leftmost pixel in the
// highest bits.
std::string FilteredRows(const IndexedPng& picture) {
  const int perByte = 8 / picture.bitDepth;
  const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) + perByte - 1) / perByte;
  std::string rows;
  rows.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    rows += '\0';
    std::string row(rowBytes, '\0');
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t index = picture.indices[static_cast<std::size_t>(y) * picture.width + x];
      const int shift = 8 - picture.bitDepth * (x % perByte + 1);
      row[x / perByte] = static_cast<char>(static_cast<std::uint8_t>(row[x / perByte]) | (index << shift));
    }
    rows += row;
  }
  return rows;
}

}  // namespace

// The browser's side. Each writes its result into memory it allocates with
// malloc (the caller frees it) and returns its length, or -1.
// clang-format off
EM_ASYNC_JS(int, BrowserDeflate, (const char* bytes, int length, char** out), {
  const stream = new Blob([HEAPU8.slice(bytes, bytes + length)]).stream().pipeThrough(new CompressionStream('deflate'));
  const compressed = new Uint8Array(await new Response(stream).arrayBuffer());
  const place = _malloc(compressed.length);
  HEAPU8.set(compressed, place);
  HEAPU32[out >> 2] = place;
  return compressed.length;
});

EM_ASYNC_JS(int, BrowserDecode, (const char* bytes, int length, int* width, int* height, char** out), {
  try {
    const image = await createImageBitmap(new Blob([HEAPU8.slice(bytes, bytes + length)], {type: 'image/png'}),
                                          {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, image.width, image.height).data;
    const place = _malloc(rgba.length);
    HEAPU8.set(rgba, place);
    HEAP32[width >> 2] = image.width;
    HEAP32[height >> 2] = image.height;
    HEAPU32[out >> 2] = place;
    return rgba.length;
  } catch (error) {
    return -1;
  }
});
// clang-format on

Result<std::string> EncodeIndexedPng(const IndexedPng& picture) {
  if (FileResult problem = CheckIndexedPng(picture)) return *problem;
  const int depth = picture.bitDepth;
  const std::string rows = FilteredRows(picture);
  char* compressed = nullptr;
  const int length = BrowserDeflate(rows.data(), static_cast<int>(rows.size()), &compressed);
  if (length < 0) return Refused("the browser could not compress the picture");
  const std::string idat(compressed, static_cast<std::size_t>(length));
  free(compressed);

  std::string out(reinterpret_cast<const char*>(kSignature.data()), kSignature.size());
  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(picture.width));
  PutBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header += static_cast<char>(depth);
  header += static_cast<char>(kColourTypeIndexed);
  header += std::string(3, '\0');  // deflate, adaptive filtering, not interlaced
  PutChunk(out, "IHDR", header);
  std::string palette;
  for (const PngColour& colour : picture.palette) {
    palette += static_cast<char>(colour.red);
    palette += static_cast<char>(colour.green);
    palette += static_cast<char>(colour.blue);
  }
  PutChunk(out, "PLTE", palette);
  if (!picture.alpha.empty()) PutChunk(out, "tRNS", std::string(picture.alpha.begin(), picture.alpha.end()));
  PutChunk(out, "IDAT", idat);
  PutChunk(out, "IEND", "");
  return out;
}

Result<RgbaPicture> DecodeRgbaPng(std::string_view file, int maxWidth, int maxHeight) {
  if (!HasSignature(file)) return Refused("not a PNG file");
  // The size is read from the header, which comes first, before anything is
  // decoded.
  constexpr std::size_t kHeaderEnd = 8 + 8 + 13;
  if (file.size() < kHeaderEnd || file.substr(12, 4) != "IHDR") {
    return Refused("not a PNG that can be read: it has no header");
  }
  const std::uint32_t width = BigEndian(file.data() + 16), height = BigEndian(file.data() + 20);
  if (width > static_cast<std::uint32_t>(maxWidth) || height > static_cast<std::uint32_t>(maxHeight)) {
    return Refused("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
                   std::to_string(maxWidth) + " x " + std::to_string(maxHeight));
  }
  int decodedWidth = 0, decodedHeight = 0;
  char* rgba = nullptr;
  const int length = BrowserDecode(file.data(), static_cast<int>(file.size()), &decodedWidth, &decodedHeight, &rgba);
  if (length < 0) return Refused("not a PNG that can be read: the browser could not decode it");
  RgbaPicture picture;
  picture.width = decodedWidth;
  picture.height = decodedHeight;
  picture.rgba.assign(rgba, rgba + length);
  free(rgba);
  return picture;
}

Result<IndexedPng> DecodeIndexedPng(std::string_view file) {
  if (!HasSignature(file)) return Refused("not a PNG file");
  // The browser's decoder gives colours only; only the tests read indices.
  return Refused("not an indexed PNG");
}

}  // namespace pm
