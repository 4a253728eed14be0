// CaptureImage and PutImage against the exact words of the packed layout, a
// spread image against its array, and the ImageArray helpers that state such
// arrays.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "files/formats/image_array.h"
#include "platform/fatal_error.h"
#include "platform/image_layout.h"
#include "platform/screen.h"
#include "support/editor_screen.h"

namespace pm {
namespace {

using test::EditorScreen;

// Fills a rectangle with a pattern that uses every colour and differs from
// one pixel to the next, so a shifted or mirrored transfer shows.
void PaintPattern(Screen& screen, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) screen.SetPixel(x, y, (x * 7 + y * 11 + x * y) % kColourCount);
  }
}

std::vector<std::int16_t> Capture(const Screen& screen, int x1, int y1, int x2, int y2) {
  std::vector<std::int16_t> buffer(kImageBufferElements, 0);
  screen.CaptureImage(x1, y1, x2, y2, buffer);
  return buffer;
}

std::vector<std::int16_t> Head(const std::vector<std::int16_t>& buffer, std::size_t count) {
  return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The 9 x 9 crosshair of colour 7: column 4 and row 4.
std::vector<std::uint8_t> CrosshairPixels() {
  std::vector<std::uint8_t> pixels(81, 0);
  for (int i = 0; i < 9; ++i) pixels[4 * 9 + i] = pixels[i * 9 + 4] = 7;
  return pixels;
}

const std::vector<std::int16_t> kCrosshairElements = {
    9,      9,                                                      // header
    8,      8,      8,      0, 8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0,  // rows 0-3
    -32513, -32513, -32513, 0,                                      // row 4: bytes FF 80 in planes 0-2
    8,      8,      8,      0, 8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0,  // rows 5-8
};

TEST(CaptureImage, CrosshairOnBlackGivesTheThirtyEightElements) {
  auto screen = EditorScreen();
  const std::vector<std::uint8_t> pixels = CrosshairPixels();
  // An odd position, so no plane-row starts on a byte of the page.
  for (int i = 0; i < 81; ++i) screen.SetPixel(13 + i % 9, 7 + i / 9, pixels[i]);
  const std::vector<std::int16_t> buffer = Capture(screen, 13, 7, 21, 15);
  EXPECT_EQ(Head(buffer, 38), kCrosshairElements);
  EXPECT_EQ(buffer[38], 0) << "nothing follows the last row";
  EXPECT_EQ(PackImage(9, 9, pixels), kCrosshairElements);
}

TEST(CaptureImage, PaddingBitsStayZeroBesideColouredPixels) {
  auto screen = EditorScreen();
  screen.FillBox(0, 0, 40, 10, 15);
  // 9 wide: each plane-row is the byte FF then 80; the seven pixels of
  // colour 15 right of the rectangle must not appear in the padding.
  const std::vector<std::int16_t> buffer = Capture(screen, 3, 2, 11, 2);
  EXPECT_EQ(Head(buffer, 6), (std::vector<std::int16_t>{9, 1, -32513, -32513, -32513, -32513}));
}

TEST(CaptureImage, OnePixelOfColourNine) {
  auto screen = EditorScreen();
  screen.SetPixel(100, 50, 9);
  EXPECT_EQ(Head(Capture(screen, 100, 50, 100, 50), 4), (std::vector<std::int16_t>{1, 1, 128, -32768}));
}

TEST(CaptureImage, PlaneRowsStraddleWordsInTheImageWindow) {
  auto screen = EditorScreen();
  screen.SetPixel(426, 21, 4);
  const std::vector<std::int16_t> buffer = Capture(screen, 426, 21, 465, 50);
  EXPECT_EQ(ImageArrayElements(40, 30), 302);
  EXPECT_EQ(buffer[0], 40);
  EXPECT_EQ(buffer[1], 30);
  const std::vector<std::int16_t> row0(buffer.begin() + 2, buffer.begin() + 12);
  EXPECT_EQ(row0, (std::vector<std::int16_t>{0, 0, 0, 0, 0, 128, 0, 0, 0, 0}));
  for (std::size_t k = 12; k < buffer.size(); ++k) ASSERT_EQ(buffer[k], 0) << "element " << k;
}

TEST(CaptureImage, CornersInAnyOrderGiveTheSameArray) {
  auto screen = EditorScreen();
  PaintPattern(screen, 50, 60, 30, 20);
  const std::vector<std::int16_t> inOrder = Capture(screen, 53, 61, 73, 77);
  EXPECT_EQ(Capture(screen, 73, 77, 53, 61), inOrder);
  EXPECT_EQ(Capture(screen, 53, 77, 73, 61), inOrder);
  EXPECT_EQ(Capture(screen, 73, 61, 53, 77), inOrder);
}

TEST(CaptureImage, MatchesPackImageForAssortedSizes) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{1, 1}, {7, 3}, {8, 2}, {9, 9}, {10, 7}, {16, 1}, {17, 4}, {40, 30}, {63, 5}};
  auto screen = EditorScreen();
  PaintPattern(screen, 0, 0, 100, 40);
  for (const Size& size : sizes) {
    const int left = 5, top = 3;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x)
        pixels.push_back(static_cast<std::uint8_t>(screen.GetPixel(left + x, top + y)));
    }
    const ImageArray expected = PackImage(size.width, size.height, pixels);
    const std::vector<std::int16_t> buffer = Capture(screen, left, top, left + size.width - 1, top + size.height - 1);
    EXPECT_EQ(Head(buffer, expected.size()), expected) << size.width << " x " << size.height;
  }
}

TEST(CaptureImage, FromAStartElement) {
  auto screen = EditorScreen();
  screen.SetPixel(0, 0, 9);
  std::vector<std::int16_t> buffer(7, -1);
  screen.CaptureImage(0, 0, 0, 0, buffer, 3);
  EXPECT_EQ(buffer, (std::vector<std::int16_t>{-1, -1, -1, 1, 1, 128, -32768}));
}

TEST(CaptureImage, TooSmallABufferIsRefusedWithNothingWritten) {
  struct Case {
    std::size_t bufferSize, startElement;
  };
  // A 9 x 9 capture needs 38 elements from its start element.
  const Case cases[] = {{37, 0}, {40, 3}, {38, 1}, {10, 11}, {0, 0}};
  auto screen = EditorScreen();
  PaintPattern(screen, 0, 0, 9, 9);
  for (const Case& c : cases) {
    std::vector<std::int16_t> buffer(c.bufferSize, 77);
    try {
      screen.CaptureImage(0, 0, 8, 8, buffer, c.startElement);
      ADD_FAILURE() << "buffer " << c.bufferSize << " from " << c.startElement << " was accepted";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), kIllegalFunctionCall);
    }
    EXPECT_EQ(buffer, std::vector<std::int16_t>(c.bufferSize, 77));
  }
  std::vector<std::int16_t> exact(41, 0);
  EXPECT_NO_THROW(screen.CaptureImage(0, 0, 8, 8, exact, 3));
}

TEST(CaptureImage, OutsideTheViewportIsRefused) {
  auto screen = EditorScreen();
  std::vector<std::int16_t> buffer(kImageBufferElements, 0);
  EXPECT_THROW(screen.CaptureImage(595, 10, 600, 12, buffer), FatalError);
  EXPECT_THROW(screen.CaptureImage(10, 338, 12, 341, buffer), FatalError);
  EXPECT_THROW(screen.CaptureImage(-1, 0, 3, 3, buffer), FatalError);
}

// The new colour d' for image colour s over screen colour d.
int Expected(PutAction action, int s, int d) {
  switch (action) {
    case PutAction::Or:
      return d | s;
    case PutAction::And:
      return d & s;
    case PutAction::Preset:
      return 15 - s;
    case PutAction::Pset:
      return s;
    case PutAction::Xor:
      return d ^ s;
  }
  return -1;
}

TEST(PutImage, EveryActionCombinesEveryPairOfColours) {
  // The image is 16 x 16 with colour s = column; the screen under it has
  // colour d = row, so each pixel is one (s, d) pair. x = 205 is not a
  // multiple of 8, and a frame of colour 6 around it must stay.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) pixels.push_back(static_cast<std::uint8_t>(x));
  }
  const ImageArray image = PackImage(16, 16, pixels);
  for (PutAction action : {PutAction::Or, PutAction::And, PutAction::Preset, PutAction::Pset, PutAction::Xor}) {
    auto screen = EditorScreen();
    screen.FillBox(204, 99, 221, 116, 6);
    for (int d = 0; d < 16; ++d) screen.DrawLine(205, 100 + d, 220, 100 + d, d);
    screen.PutImage(205, 100, image, action);
    for (int d = 0; d < 16; ++d) {
      for (int s = 0; s < 16; ++s) {
        ASSERT_EQ(screen.GetPixel(205 + s, 100 + d), Expected(action, s, d))
            << "action " << static_cast<int>(action) << " s " << s << " d " << d;
      }
    }
    for (int i = 204; i <= 221; ++i) {
      EXPECT_EQ(screen.GetPixel(i, 99), 6);
      EXPECT_EQ(screen.GetPixel(i, 116), 6);
      EXPECT_EQ(screen.GetPixel(204, i - 105), 6);
      EXPECT_EQ(screen.GetPixel(221, i - 105), 6);
    }
  }
}

TEST(PutImage, PsetOfACaptureAtItsOwnPlaceChangesNothing) {
  // Width 11 at x = 13: both edges share a byte's worth of pixels with the
  // screen beside the rectangle, and the padding must not be drawn there.
  auto screen = EditorScreen();
  PaintPattern(screen, 0, 0, 64, 32);
  const Page before = screen.PageAt(0);
  const std::vector<std::int16_t> image = Capture(screen, 13, 4, 23, 20);
  screen.PutImage(13, 4, image, PutAction::Pset);
  EXPECT_TRUE(screen.PageAt(0).pixels == before.pixels);
}

TEST(PutImage, PsetElsewhereCopiesTheRectangleIncludingItsBlackPixels) {
  auto screen = EditorScreen();
  PaintPattern(screen, 0, 0, 30, 20);
  const std::vector<std::int16_t> image = Capture(screen, 2, 3, 20, 15);
  screen.FillBox(300, 200, 340, 240, 12);
  screen.PutImage(301, 203, image, PutAction::Pset);
  for (int y = 200; y <= 240; ++y) {
    for (int x = 300; x <= 340; ++x) {
      const bool inside = x >= 301 && x <= 319 && y >= 203 && y <= 215;
      const int expected = inside ? screen.GetPixel(x - 299, y - 200) : 12;
      ASSERT_EQ(screen.GetPixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(PutImage, XorTwiceRestoresTheScreen) {
  auto screen = EditorScreen();
  PaintPattern(screen, 0, 0, 600, 341);
  const Page before = screen.PageAt(0);
  const ImageArray cursor = PackImage(9, 9, CrosshairPixels());
  screen.PutImage(411, 21, cursor, PutAction::Xor);
  EXPECT_FALSE(screen.PageAt(0).pixels == before.pixels);
  screen.PutImage(411, 21, cursor, PutAction::Xor);
  EXPECT_TRUE(screen.PageAt(0).pixels == before.pixels);
}

TEST(PutImage, ReachesTheViewportEdgesExactly) {
  auto screen = EditorScreen();
  const ImageArray cursor = PackImage(9, 9, CrosshairPixels());
  screen.PutImage(591, 332, cursor, PutAction::Pset);  // right edge 599, bottom 340
  EXPECT_EQ(screen.GetPixel(599, 336), 7);
  EXPECT_EQ(screen.GetPixel(595, 340), 7);
  screen.PutImage(0, 0, cursor, PutAction::Pset);
  EXPECT_EQ(screen.GetPixel(4, 0), 7);
}

TEST(PutImage, RefusedPutsDrawNothing) {
  const ImageArray cursor = PackImage(9, 9, CrosshairPixels());
  ImageArray truncated = cursor;
  truncated.pop_back();
  const ImageArray empty = {0, 0};
  struct Case {
    const char* what;
    int x, y;
    const ImageArray* image;
  };
  const Case cases[] = {
      {"right edge at 600", 592, 100, &cursor}, {"bottom edge at 341", 100, 333, &cursor},
      {"left of the page", -1, 100, &cursor},   {"above the page", 100, -4, &cursor},
      {"far right", 2147483600, 0, &cursor},    {"one element short", 100, 100, &truncated},
      {"no pixels", 100, 100, &empty},
  };
  for (const Case& c : cases) {
    auto screen = EditorScreen();
    PaintPattern(screen, 0, 0, 640, 350);
    const Page before = screen.PageAt(0);
    try {
      screen.PutImage(c.x, c.y, *c.image, PutAction::Pset);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), kIllegalFunctionCall) << c.what;
    }
    EXPECT_TRUE(screen.PageAt(0).pixels == before.pixels) << c.what;
  }
}

TEST(PutImage, GoesToTheActivePageOnly) {
  auto screen = EditorScreen();
  screen.SetScreen(kGraphicsScreenMode, 1, 0);
  screen.PutImage(10, 10, PackImage(1, 1, {5}), PutAction::Pset);
  EXPECT_EQ(screen.PageAt(1).At(10, 10), 5);
  EXPECT_EQ(screen.PageAt(0).At(10, 10), 0);
}

// A w x h image of every colour, with every padding bit past the width set:
// an array may hold anything there, and none of it may be drawn.
ImageArray PatternWithPaddingBits(int width, int height) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint8_t>((3 * x + 5 * y + x * y) % kColourCount));
  }
  ImageArray image = PackImage(width, height, pixels);
  if (width % 8 != 0) {
    const int lastByte = (width - 1) / 8;
    for (int y = 0; y < height; ++y) {
      for (int plane = 0; plane < 4; ++plane) {
        const int index = ImagePixelByte(width, 8 * lastByte, y, plane);
        SetImageByte(image, index, static_cast<std::uint8_t>(ImageByte(image, index) | (0xFF >> (width % 8))));
      }
    }
  }
  return image;
}

TEST(SpreadImage, PutsExactlyWhatItsArrayPuts) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{1, 1}, {5, 3}, {8, 16}, {9, 9}, {11, 7}, {16, 16}};
  const PutAction actions[] = {PutAction::Or, PutAction::And, PutAction::Preset, PutAction::Pset, PutAction::Xor};
  for (const Size& size : sizes) {
    // A plus, like the crosshair: most of its groups of eight pixels are
    // empty, which XOR and OR skip.
    std::vector<std::uint8_t> plus(size.width * size.height, 0);
    for (int y = 0; y < size.height; ++y) plus[y * size.width + size.width / 2] = 7;
    for (int x = 0; x < size.width; ++x) plus[size.height / 2 * size.width + x] = 7;
    const ImageArray images[] = {
        PackImage(size.width, size.height, std::vector<std::uint8_t>(size.width * size.height, 9)),
        PatternWithPaddingBits(size.width, size.height), PackImage(size.width, size.height, plus)};
    for (const ImageArray& array : images) {
      const SpreadImage spread(array);
      EXPECT_EQ(spread.Width(), size.width);
      EXPECT_EQ(spread.Height(), size.height);
      // An odd place, the page's top-left corner, and its bottom-right one,
      // where a row's last pixels are the page's last bytes.
      const int places[][2] = {{205, 101}, {0, 0}, {kPageWidth - size.width, kPageHeight - size.height}};
      for (const PutAction action : actions) {
        for (const auto& place : places) {
          Screen fromArray, fromSpread;
          for (Screen* screen : {&fromArray, &fromSpread}) {
            screen->SetScreen(kGraphicsScreenMode, 0, 0);
            PaintPattern(*screen, 0, 0, kPageWidth, kPageHeight);
          }
          fromArray.PutImage(place[0], place[1], array, action);
          fromSpread.PutImage(place[0], place[1], spread, action);
          ASSERT_TRUE(fromSpread.PageAt(0).pixels == fromArray.PageAt(0).pixels)
              << size.width << " x " << size.height << " action " << static_cast<int>(action) << " at " << place[0]
              << "," << place[1];
        }
      }
    }
  }
}

TEST(SpreadImage, RefusesWhatPutImageRefusesAndLargerImages) {
  ImageArray truncated = PackImage(9, 9, CrosshairPixels());
  truncated.pop_back();
  const ImageArray refused[] = {PackImage(17, 1, std::vector<std::uint8_t>(17, 1)),
                                PackImage(1, 17, std::vector<std::uint8_t>(17, 1)),
                                truncated,
                                {0, 0},
                                {9}};
  for (const ImageArray& array : refused) {
    try {
      const SpreadImage spread(array);
      ADD_FAILURE() << "an array of " << array.size() << " elements was accepted";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), kIllegalFunctionCall);
    }
  }

  const SpreadImage cursor(PackImage(9, 9, CrosshairPixels()));
  struct Put {
    const char* what;
    int x, y;
    const SpreadImage* image;
  };
  const SpreadImage nothing;
  const Put puts[] = {{"right edge at 600", 592, 100, &cursor},
                      {"bottom edge at 341", 100, 333, &cursor},
                      {"left of the page", -1, 100, &cursor},
                      {"far right", 2147483600, 0, &cursor},
                      {"no image", 100, 100, &nothing}};
  for (const Put& put : puts) {
    auto screen = EditorScreen();
    PaintPattern(screen, 0, 0, kPageWidth, kPageHeight);
    const Page before = screen.PageAt(0);
    EXPECT_THROW(screen.PutImage(put.x, put.y, *put.image, PutAction::Xor), FatalError) << put.what;
    EXPECT_TRUE(screen.PageAt(0).pixels == before.pixels) << put.what;
  }
  Screen textMode;
  EXPECT_THROW(textMode.PutImage(0, 0, cursor, PutAction::Xor), FatalError);
}

TEST(ImageArray, BytesAreLittleEndianInSignedElements) {
  ImageArray image(3, 0);
  SetImageByte(image, 2, 0xFF);
  SetImageByte(image, 3, 0x80);
  SetImageByte(image, 4, 0x12);
  EXPECT_EQ(image[1], -32513);
  EXPECT_EQ(image[2], 0x12);
  EXPECT_EQ(ImageByte(image, 3), 0x80);
  EXPECT_EQ(ImageByte(image, 5), 0x00);
  // The header's words read unsigned: a width of 40,000 is not negative.
  image[0] = static_cast<std::int16_t>(40000);
  EXPECT_EQ(ImageWidth(image), 40000);
  EXPECT_EQ(ImageHeight(image), 0x80FF);
}

TEST(ImageArray, SizesOfTheSystemsImages) {
  struct Case {
    int width, height, bytes, elements;
  };
  const Case cases[] = {{1, 1, 8, 4}, {9, 9, 76, 38}, {10, 7, 60, 30}, {40, 30, 604, 302}, {8, 3, 16, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(ImageArrayBytes(c.width, c.height), c.bytes) << c.width << " x " << c.height;
    EXPECT_EQ(ImageArrayElements(c.width, c.height), c.elements) << c.width << " x " << c.height;
  }
  const ImageArray buffer = NewImageBuffer();
  EXPECT_EQ(buffer, ImageArray(1001, 0));
}

}  // namespace
}  // namespace pm
