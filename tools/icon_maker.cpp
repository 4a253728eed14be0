// Draws the program's icon from its own art and writes it at the sizes an icon
// theme asks for: pm_icon_maker OUTPUT_DIRECTORY SIZE...
// writes OUTPUT_DIRECTORY/pixmason-SIZE.png for each SIZE.
//
// The picture is the two large initials of the title logo, P above and M
// below, put with PutImage on the emulated EGA page exactly as the title area
// puts them, inside a frame in the tablet's grid colour. It is 32 x 32 pixels;
// every other size repeats each pixel (nearest neighbour), so the icon stays
// the same pixel art at every size instead of a blurred copy.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/sprites.h"
#include "platform/hosts/png_writer.h"
#include "platform/screen.h"

namespace {

constexpr int kArtSize = 32;
constexpr int kFrameColour = 7;    // the tablet's grid lines
constexpr int kFirstInitial = 0;   // logo slot of the P
constexpr int kSecondInitial = 5;  // logo slot of the M
constexpr int kLargestSize = 1024;

// The initials stand one above the other as the logo's two words do, the M
// shifted right so that both slanted letters fit inside the frame.
constexpr int kFirstInitialX = 3, kFirstInitialY = 3;
constexpr int kSecondInitialX = 7, kSecondInitialY = 16;

std::vector<std::uint8_t> DrawArt() {
  pm::Screen screen;
  screen.SetScreen(pm::kGraphicsScreenMode);
  screen.DrawBox(0, 0, kArtSize - 1, kArtSize - 1, kFrameColour);
  // XOR on black, as the title area does: the letters' edges overlap nothing.
  screen.PutImage(kFirstInitialX, kFirstInitialY, pm::BuildLogoLetter(kFirstInitial), pm::PutAction::Xor);
  screen.PutImage(kSecondInitialX, kSecondInitialY, pm::BuildLogoLetter(kSecondInitial), pm::PutAction::Xor);
  std::vector<std::uint8_t> art;
  art.reserve(kArtSize * kArtSize);
  for (int y = 0; y < kArtSize; ++y) {
    for (int x = 0; x < kArtSize; ++x) art.push_back(static_cast<std::uint8_t>(screen.GetPixel(x, y)));
  }
  return art;
}

std::vector<std::uint8_t> Scaled(const std::vector<std::uint8_t>& art, int size) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels.push_back(art[(y * kArtSize / size) * kArtSize + x * kArtSize / size]);
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: pm_icon_maker OUTPUT_DIRECTORY SIZE...\n";
    return 2;
  }
  const std::string directory = argv[1];
  const std::vector<std::uint8_t> art = DrawArt();
  for (int i = 2; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (failure != std::errc() || end != text.data() + text.size() || size < 1 || size > kLargestSize) {
      std::cerr << "pm_icon_maker: " << text << " is no icon size (1 to " << kLargestSize << ")\n";
      return 2;
    }
    const std::string path = directory + "/pixmason-" + std::string(text) + ".png";
    std::string error;
    if (!pm::WriteColourNumbersPng(path, size, size, Scaled(art, size), error)) {
      std::cerr << "pm_icon_maker: " << path << ": " << error << "\n";
      return 1;
    }
  }
  return 0;
}
