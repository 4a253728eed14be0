// CaptureImage and PutImage: pixel transfer in the packed four-plane layout
// of platform/image_layout.h.
// The cursor sprite is put twice for every key the editor reads, so the put
// works on eight pixels at a time with 64-bit words, one byte per pixel, and
// a SpreadImage keeps an image in that form between puts.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <type_traits>

#include "platform/fatal_error.h"
#include "platform/image_layout.h"
#include "platform/screen.h"

namespace pm {
namespace {

constexpr int kMaxPlaneRowBytes = ImagePlaneRowBytes(kPageWidth);
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kWhiteInEveryByte = 0x0F * kEveryByte;

// One plane-row byte spread over eight pixel bytes: pixel k (memory byte k
// of the word) gets bit 7 - k of the plane byte in its bit 0.
using SpreadTable = std::array<std::uint64_t, 256>;
constexpr SpreadTable kSpread = [] {
  SpreadTable table{};
  for (int value = 0; value < 256; ++value) {
    for (int k = 0; k < 8; ++k) {
      table[value] |= static_cast<std::uint64_t>((value >> (7 - k)) & 1)
                      << (std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k));
    }
  }
  return table;
}();

// Memory byte k of a word as a shift of its value.
constexpr int ByteShift(int k) { return std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k); }

// kLeadingBytes[n]: the first n memory bytes of a word all ones.
constexpr std::array<std::uint64_t, 9> kLeadingBytes = [] {
  std::array<std::uint64_t, 9> masks{};
  for (int n = 1; n <= 8; ++n) masks[n] = masks[n - 1] | std::uint64_t{0xFF} << ByteShift(n - 1);
  return masks;
}();

std::uint64_t Load(const std::uint8_t* pixels) {
  std::uint64_t word;
  std::memcpy(&word, pixels, sizeof word);
  return word;
}

void Store(std::uint8_t* pixels, std::uint64_t word) { std::memcpy(pixels, &word, sizeof word); }

// In size_t: a header may claim up to 65,535 x 65,535 pixels.
std::size_t ImageElements(int width, int height) {
  return kImageHeaderElements + static_cast<std::size_t>(height) * ImageRowBytes(width) / 2;
}

// Byte `index` of the memory of a run of 16-bit elements (low byte first).
std::uint8_t ByteAt(const std::int16_t* elements, int index) {
  if constexpr (std::endian::native == std::endian::little) {
    // The elements' own memory is the array's byte layout.
    return reinterpret_cast<const std::uint8_t*>(elements)[index];
  } else {
    return ByteOfWord(static_cast<std::uint16_t>(elements[index >> 1]), index);
  }
}

[[noreturn]] void Refuse(const char* operation) { throw FatalError(kIllegalFunctionCall, operation); }

// Pixels 8j..8j+7 of a row of packed elements, a byte each. Inlined by
// force: it is the innermost step of a put, and a call there doubled a put's
// time.
[[gnu::always_inline]] inline std::uint64_t SpreadGroup(const std::int16_t* rowElements, int planeRowBytes, int j) {
  // The four planes spelled out: a loop over them is not unrolled at every
  // optimisation level, and this is the put's innermost step.
  static_assert(kImagePlanes == 4);
  return kSpread[ByteAt(rowElements, j)] | kSpread[ByteAt(rowElements, planeRowBytes + j)] << 1 |
         kSpread[ByteAt(rowElements, 2 * planeRowBytes + j)] << 2 |
         kSpread[ByteAt(rowElements, 3 * planeRowBytes + j)] << 3;
}

template <PutAction kAction>
std::uint64_t Combine(std::uint64_t screen, std::uint64_t image) {
  if constexpr (kAction == PutAction::Or) return screen | image;
  if constexpr (kAction == PutAction::And) return screen & image;
  if constexpr (kAction == PutAction::Preset) return image ^ kWhiteInEveryByte;
  if constexpr (kAction == PutAction::Pset) return image;
  if constexpr (kAction == PutAction::Xor) return screen ^ image;
}

template <PutAction kAction>
void PutRows(Page& page, int x, int y, int width, int height, const std::int16_t* rows) {
  const int planeRowBytes = ImagePlaneRowBytes(width);
  const std::uint8_t* pageEnd = page.pixels.data() + page.pixels.size();
  for (int r = 0; r < height; ++r) {
    const std::int16_t* rowElements = rows + r * 2 * planeRowBytes;
    std::uint8_t* target = page.pixels.data() + (y + r) * kPageWidth + x;
    for (int j = 0; j < planeRowBytes; ++j, target += 8) {
      const std::uint64_t image = SpreadGroup(rowElements, planeRowBytes, j);
      const int count = std::min(8, width - 8 * j);
      if (count == 8) {
        Store(target, Combine<kAction>(Load(target), image));
      } else if (target + 8 <= pageEnd) {
        // The last group of a row: the padding bits' pixels belong to the
        // screen beside the rectangle and are written back as they were.
        const std::uint64_t mask = kLeadingBytes[count];
        const std::uint64_t screen = Load(target);
        Store(target, (screen & ~mask) | (Combine<kAction>(screen, image) & mask));
      } else {
        std::uint64_t screen = 0;
        std::memcpy(&screen, target, static_cast<std::size_t>(count));
        const std::uint64_t result = Combine<kAction>(screen, image);
        std::memcpy(target, &result, static_cast<std::size_t>(count));
      }
    }
  }
}

// A spread image's groups hold nothing past its width, so XOR and OR
// combine whole words; the other actions keep the screen's pixels there by
// the group's mask.
template <PutAction kAction>
std::uint64_t CombineSpread(std::uint64_t screen, std::uint64_t image, std::uint64_t mask) {
  if constexpr (kAction == PutAction::Or || kAction == PutAction::Xor) return Combine<kAction>(screen, image);
  if constexpr (kAction == PutAction::And) return screen & (image | ~mask);
  if constexpr (kAction == PutAction::Preset) return (screen & ~mask) | ((image ^ kWhiteInEveryByte) & mask);
  if constexpr (kAction == PutAction::Pset) return (screen & ~mask) | image;
}

// Whether every group of the rows from `target` on can be read and written
// as a whole word.
bool GroupsOnPage(const Page& page, const std::uint8_t* target, int height, int groups) {
  return target + (height - 1) * kPageWidth + 8 * groups <= page.pixels.data() + page.pixels.size();
}

// XOR and OR with the inked groups alone, for an image whose every group
// is on the page: the crosshair's put, twice a key, is ten stores, not
// eighteen.
template <PutAction kAction>
void PutInkedGroups(std::uint8_t* target, std::span<const SpreadImage::InkedGroup> inked) {
  // Unrolled: the loop's own count and jump were a third of the put.
#pragma GCC unroll 4
  for (const SpreadImage::InkedGroup& group : inked) {
    std::uint8_t* pixels = target + group.offset;
    Store(pixels, Combine<kAction>(Load(pixels), group.pixels));
  }
}

// Every row's groups are read and written as whole words, a group past the
// width included (its mask keeps the screen as it is), unless the last row
// would run past the end of the page: then only the bytes on it are.
// Out of line, so that the crosshair's put, which does not come here, does
// not pay for the registers these loops use.
template <PutAction kAction, int kGroups>
[[gnu::noinline]] void PutSpreadRows(Page& page, int x, int y, int height,
                                     const std::array<std::uint64_t, kGroups>* groups,
                                     const std::array<std::uint64_t, kGroups>& masks) {
  std::uint8_t* target = page.pixels.data() + y * kPageWidth + x;
  const std::uint8_t* pageEnd = page.pixels.data() + page.pixels.size();
  if (GroupsOnPage(page, target, height, kGroups)) {
    for (int r = 0; r < height; ++r, target += kPageWidth) {
      for (int j = 0; j < kGroups; ++j) {
        Store(target + 8 * j, CombineSpread<kAction>(Load(target + 8 * j), groups[r][j], masks[j]));
      }
    }
    return;
  }
  for (int r = 0; r < height; ++r, target += kPageWidth) {
    for (int j = 0; j < kGroups; ++j) {
      const std::ptrdiff_t left = pageEnd - (target + 8 * j);
      if (left <= 0) continue;
      const auto onPage = static_cast<std::size_t>(std::min<std::ptrdiff_t>(8, left));
      std::uint64_t screen = 0;
      std::memcpy(&screen, target + 8 * j, onPage);
      const std::uint64_t result = CombineSpread<kAction>(screen, groups[r][j], masks[j]);
      std::memcpy(target + 8 * j, &result, onPage);
    }
  }
}

// Calls put with the action as a constant of its type, so each action's
// loop is compiled on its own; an unknown action is refused.
template <typename Put>
void WithAction(PutAction action, const Put& put) {
  switch (action) {
    case PutAction::Or:
      return put(std::integral_constant<PutAction, PutAction::Or>{});
    case PutAction::And:
      return put(std::integral_constant<PutAction, PutAction::And>{});
    case PutAction::Preset:
      return put(std::integral_constant<PutAction, PutAction::Preset>{});
    case PutAction::Pset:
      return put(std::integral_constant<PutAction, PutAction::Pset>{});
    case PutAction::Xor:
      return put(std::integral_constant<PutAction, PutAction::Xor>{});
  }
  Refuse("PutImage");
}

// The four plane bytes of eight pixels: bit 7 - k of plane byte p is bit p of
// pixel k's colour.
std::array<std::uint8_t, kImagePlanes> Gather(std::uint64_t pixels) {
  std::array<std::uint8_t, kImagePlanes> planes{};
  if constexpr (std::endian::native == std::endian::little) {
    // Multiplying the eight plane bits (one in each byte) by this constant
    // moves the bit of byte k to bit 63 - k with no two terms colliding.
    constexpr std::uint64_t kGatherMultiplier = 0x8040201008040201ull;
    for (int p = 0; p < kImagePlanes; ++p) {
      planes[p] = static_cast<std::uint8_t>((((pixels >> p) & kEveryByte) * kGatherMultiplier) >> 56);
    }
  } else {
    for (int k = 0; k < 8; ++k) {
      const auto colour = static_cast<std::uint8_t>(pixels >> ByteShift(k));
      for (int p = 0; p < kImagePlanes; ++p) planes[p] |= static_cast<std::uint8_t>(((colour >> p) & 1) << (7 - k));
    }
  }
  return planes;
}

}  // namespace

void Screen::CaptureImage(int x1, int y1, int x2, int y2, std::span<std::int16_t> buffer,
                          std::size_t startElement) const {
  RequireGraphics("CaptureImage");
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (!InViewport(left, top) || !InViewport(right, bottom)) Refuse("CaptureImage");
  const int width = right - left + 1, height = bottom - top + 1;
  const std::size_t elements = ImageElements(width, height);
  if (startElement > buffer.size() || buffer.size() - startElement < elements) Refuse("CaptureImage");

  std::int16_t* out = buffer.data() + startElement;
  out[0] = static_cast<std::int16_t>(width);
  out[1] = static_cast<std::int16_t>(height);
  const int planeRowBytes = ImagePlaneRowBytes(width);
  const Page& page = Active();
  const std::uint8_t* pageEnd = page.pixels.data() + page.pixels.size();
  std::array<std::uint8_t, kImagePlanes * kMaxPlaneRowBytes> rowBytes{};
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* source = page.pixels.data() + (top + r) * kPageWidth + left;
    for (int j = 0; j < planeRowBytes; ++j, source += 8) {
      const int count = std::min(8, width - 8 * j);
      std::uint64_t pixels = 0;
      if (source + 8 <= pageEnd) {
        // Pixels right of the rectangle must not leak into the padding bits.
        pixels = Load(source) & kLeadingBytes[count];
      } else {
        std::memcpy(&pixels, source, static_cast<std::size_t>(count));
      }
      const std::array<std::uint8_t, kImagePlanes> planes = Gather(pixels);
      for (int p = 0; p < kImagePlanes; ++p) rowBytes[p * planeRowBytes + j] = planes[p];
    }
    // Every row is an even number of bytes, so it fills whole elements.
    std::int16_t* rowElements = out + kImageHeaderElements + r * 2 * planeRowBytes;
    for (int m = 0; m < 2 * planeRowBytes; ++m) {
      rowElements[m] = static_cast<std::int16_t>(WordOfBytes(rowBytes[2 * m], rowBytes[2 * m + 1]));
    }
  }
}

void Screen::PutImage(int x, int y, std::span<const std::int16_t> image, PutAction action) {
  RequireGraphics("PutImage");
  if (image.size() < kImageHeaderElements) Refuse("PutImage");
  const int width = static_cast<std::uint16_t>(image[0]);
  const int height = static_cast<std::uint16_t>(image[1]);
  if (width == 0 || height == 0 || image.size() < ImageElements(width, height)) Refuse("PutImage");
  // Checked in 64 bits: x + width may pass the range of int for a far-off x.
  const long long right = static_cast<long long>(x) + width - 1;
  const long long bottom = static_cast<long long>(y) + height - 1;
  if (x < viewX1_ || y < viewY1_ || right > viewX2_ || bottom > viewY2_) Refuse("PutImage");

  Page& page = Active();
  const std::int16_t* rows = image.data() + kImageHeaderElements;
  WithAction(action, [&](auto kAction) { PutRows<decltype(kAction)::value>(page, x, y, width, height, rows); });
  ChangedInViewport({x, y, x + width - 1, y + height - 1});
}

SpreadImage::SpreadImage(std::span<const std::int16_t> image) {
  if (image.size() < kImageHeaderElements) Refuse("SpreadImage");
  const int width = static_cast<std::uint16_t>(image[0]);
  const int height = static_cast<std::uint16_t>(image[1]);
  if (width == 0 || height == 0 || width > kLargest || height > kLargest ||
      image.size() < ImageElements(width, height)) {
    Refuse("SpreadImage");
  }
  width_ = width;
  height_ = height;
  const int planeRowBytes = ImagePlaneRowBytes(width);
  for (int j = 0; j < planeRowBytes; ++j) masks_[j] = kLeadingBytes[std::min(8, width - 8 * j)];
  for (int r = 0; r < height; ++r) {
    const std::int16_t* rowElements = image.data() + kImageHeaderElements + r * 2 * planeRowBytes;
    for (int j = 0; j < planeRowBytes; ++j) {
      // The padding bits, whatever an array holds in them, draw nothing.
      groups_[r][j] = SpreadGroup(rowElements, planeRowBytes, j) & masks_[j];
      if (groups_[r][j] != 0) inked_[inkedCount_++] = {groups_[r][j], r * kPageWidth + 8 * j};
    }
  }
}

void Screen::PutImage(int x, int y, const SpreadImage& image, PutAction action) {
  RequireGraphics("PutImage");
  const int width = image.width_, height = image.height_;
  if (width == 0) Refuse("PutImage");
  const long long right = static_cast<long long>(x) + width - 1;
  const long long bottom = static_cast<long long>(y) + height - 1;
  if (x < viewX1_ || y < viewY1_ || right > viewX2_ || bottom > viewY2_) Refuse("PutImage");

  constexpr int kGroups = SpreadImage::kGroupsPerRow;
  Page& page = Active();
  std::uint8_t* target = page.pixels.data() + y * kPageWidth + x;
  const std::span inked(image.inked_.data(), static_cast<std::size_t>(image.inkedCount_));
  // XOR and OR change nothing under a group of zeros.
  if (action == PutAction::Xor && GroupsOnPage(page, target, height, kGroups)) {
    PutInkedGroups<PutAction::Xor>(target, inked);
  } else if (action == PutAction::Or && GroupsOnPage(page, target, height, kGroups)) {
    PutInkedGroups<PutAction::Or>(target, inked);
  } else {
    const auto* groups = image.groups_.data();
    WithAction(action, [&](auto kAction) {
      PutSpreadRows<decltype(kAction)::value, kGroups>(page, x, y, height, groups, image.masks_);
    });
  }
  ChangedInViewport({x, y, x + width - 1, y + height - 1});
}

}  // namespace pm
