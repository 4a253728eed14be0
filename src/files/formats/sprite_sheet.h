// The arrays of a sprite sheet: a picture cut into frames of equal size, left
// to right and top to bottom, every frame a whole ImageArray, one after
// another in one array, so that PUT (x,y),SHEET(start) shows frame k when
// start is where it begins. With transparency, a second array of the same
// shape holds each frame's AND mask.
#pragma once

#include <vector>

#include "files/formats/image_array.h"
#include "files/formats/picture.h"
#include "files/formats/sheet.h"

namespace pm {

struct SpriteSheet {
  int frameWidth = 0;
  int frameHeight = 0;
  int frameCount = 0;
  int frameElements = 0;  // words a frame takes: ImageArrayElements(w, h)
  // Every frame, transparent pixels as colour 0, so that OR over the
  // background the mask left leaves that background as it is.
  ImageArray sprites;
  // Every frame's mask: transparent pixels colour 15 (all planes set, AND
  // keeps the background), opaque ones 0 (AND clears the place for the OR).
  // Empty when there is no mask.
  ImageArray masks;
  std::vector<int> frameStarts;  // element where frame k begins
};

// Cuts `picture` into frames of frameWidth x frameHeight; both must divide
// the picture's size exactly (std::invalid_argument otherwise). withMask
// makes the masks from the picture's transparent pixels.
SpriteSheet LayOutSpriteSheet(const Picture& picture, int frameWidth, int frameHeight, bool withMask);

// The frames of `sheet` side by side in one row, frame k at x = k W: the
// picture LayOutSpriteSheet cuts into the same frames again.
Picture SheetStrip(const SpriteSheet& sheet);

// The frames of `frames` as the editor holds them: each at the top-left
// corner of its drawing, XORed over `background` as a load puts an image
// over the image window (over colour 0, the colours as they are).
Sheet SheetOfFrames(const SpriteSheet& frames, int background);

}  // namespace pm
