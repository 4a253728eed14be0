/*
 * Cuts a picture into equal frames packed end to end in one array, and unpacks such an array again
 * into a single strip or into the editor's drawings. The start of each frame, noted while packing,
 * is what both ways back use to find it. Neither of them reads the masks, so pixels that were
 * masked out come back as colour 0.
 */
#include "files/formats/sprite_sheet.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace pm {

namespace {

constexpr std::uint8_t kMaskKeeps = 15;  // AND with all four planes set
constexpr std::uint8_t kMaskClears = 0;

}  // namespace

SpriteSheet LayOutSpriteSheet(const Picture& picture, int frameWidth, int frameHeight, bool withMask) {
  // The sizes are tested for zero before they divide. A picture of 64 x 32 in frames of 16 x 16
  // gives 4 across, 2 down and 8 frames.
  if (frameWidth <= 0 || frameHeight <= 0 || picture.width % frameWidth != 0 || picture.height % frameHeight != 0) {
    throw std::invalid_argument("frames of " + std::to_string(frameWidth) + " x " + std::to_string(frameHeight) +
                                " do not divide a picture of " + std::to_string(picture.width) + " x " +
                                std::to_string(picture.height));
  }
  SpriteSheet sheet;
  sheet.frameWidth = frameWidth;
  sheet.frameHeight = frameHeight;
  sheet.frameElements = ImageArrayElements(frameWidth, frameHeight);
  const int across = picture.width / frameWidth;
  const int down = picture.height / frameHeight;
  sheet.frameCount = across * down;

  // Both buffers serve every frame in turn; each pass writes all their pixels, so nothing of the
  // last frame is left.
  std::vector<std::uint8_t> sprite(static_cast<std::size_t>(frameWidth) * frameHeight);
  std::vector<std::uint8_t> mask(sprite.size());
  for (int row = 0; row < down; ++row) {
    for (int column = 0; column < across; ++column) {
      for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x) {
          const int px = column * frameWidth + x;
          const int py = row * frameHeight + y;
          const bool clear = withMask && picture.IsTransparent(px, py);
          const auto at = static_cast<std::size_t>(y * frameWidth + x);
          sprite[at] = clear ? 0 : picture.At(px, py);
          mask[at] = clear ? kMaskKeeps : kMaskClears;
        }
      }
      // Taken before the frame is appended, so it is the index of its first word: 0, 10, 20 for
      // frames of 10 words. Masks are appended in the same order and shape, so the same starts
      // hold for them.
      sheet.frameStarts.push_back(static_cast<int>(sheet.sprites.size()));
      const ImageArray frame = PackImage(frameWidth, frameHeight, sprite);
      sheet.sprites.insert(sheet.sprites.end(), frame.begin(), frame.end());
      if (withMask) {
        const ImageArray frameMask = PackImage(frameWidth, frameHeight, mask);
        sheet.masks.insert(sheet.masks.end(), frameMask.begin(), frameMask.end());
      }
    }
  }
  return sheet;
}

Picture SheetStrip(const SpriteSheet& sheet) {
  Picture strip;
  strip.width = sheet.frameWidth * sheet.frameCount;
  strip.height = sheet.frameHeight;
  strip.colours.resize(static_cast<std::size_t>(strip.width) * static_cast<std::size_t>(strip.height));
  for (int k = 0; k < sheet.frameCount; ++k) {
    const Picture frame = UnpackImage(sheet.sprites, sheet.frameStarts[static_cast<std::size_t>(k)]);
    for (int y = 0; y < sheet.frameHeight; ++y) {
      for (int x = 0; x < sheet.frameWidth; ++x) {
        strip.colours[static_cast<std::size_t>(y * strip.width + k * sheet.frameWidth + x)] = frame.At(x, y);
      }
    }
  }
  return strip;
}

Sheet SheetOfFrames(const SpriteSheet& frames, int background) {
  std::vector<Drawing> drawings;
  for (int k = 0; k < frames.frameCount; ++k) {
    const Picture picture = UnpackImage(frames.sprites, frames.frameStarts[static_cast<std::size_t>(k)]);
    Drawing& drawing = drawings.emplace_back();
    // A frame smaller than the drawing leaves the rest of it in the background colour.
    drawing.pixels.fill(static_cast<std::uint8_t>(background));
    for (int y = 0; y < picture.height; ++y) {
      // Colour 0 becomes the background itself; over background 1, colour 5 becomes 4.
      for (int x = 0; x < picture.width; ++x) drawing.Set(x, y, background ^ picture.At(x, y));
    }
  }
  return Sheet(std::move(drawings), background);
}

}  // namespace pm
