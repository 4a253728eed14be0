// The converter's layouts and programs: frames and masks in one array, where
// the program PUTs each frame, the names BASIC takes, and the exact text of
// the GW-BASIC program. What the programs show is judged by a real BASIC in
// convert_basic_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/formats/basic_identifier.h"
#include "files/formats/image_array.h"
#include "files/formats/picture.h"
#include "files/formats/source_program.h"
#include "files/formats/sprite_program.h"
#include "files/formats/sprite_sheet.h"

namespace pm {
namespace {

// Fills the colours row by row, so pixel (x, y) is at y * width + x. colourOf is a plain function
// pointer, which accepts a lambda only if it captures nothing. The transparent list is left empty;
// tests that need it assign it afterwards with one entry per pixel.
Picture PictureOf(int width, int height, int (*colourOf)(int x, int y)) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.colours.push_back(static_cast<std::uint8_t>(colourOf(x, y)));
  }
  return picture;
}

TEST(Picture, UnpacksWhatPackImageMade) {
  struct Case {
    // Widths on both sides of a multiple of 8, since each plane-row is stored in whole bytes: 7
    // leaves a spare bit, 8 fills the byte and 9 starts a second one.
    int width, height;
  } cases[] = {{1, 1}, {7, 3}, {8, 2}, {9, 5}, {17, 4}, {40, 30}};
  for (const Case& c : cases) {
    // The x / 7 term keeps the columns from repeating every 16 pixels: in row 0, x = 0 gives 0 but
    // x = 16 gives 80 + 2 = 82, which is 2 modulo 16. Bytes of a row that changed places would be
    // noticed more readily.
    const Picture picture = PictureOf(c.width, c.height, [](int x, int y) { return (x * 5 + y * 3 + x / 7) % 16; });
    const Picture back = UnpackImage(PackImage(c.width, c.height, picture.colours));
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.colours, picture.colours) << c.width << " x " << c.height;
  }
}

TEST(SpriteSheet, FramesFollowOneAnotherLeftToRightThenTopToBottom) {
  // 3 x 2 frames of 5 x 4, each frame filled with its own number.
  const Picture picture = PictureOf(15, 8, [](int x, int y) { return x / 5 + 3 * (y / 4) + 1; });
  const SpriteSheet sheet = LayOutSpriteSheet(picture, 5, 4, false);
  ASSERT_EQ(sheet.frameCount, 6);
  // A 5 x 4 frame takes 10 words: 2 for the size, then 4 rows of 4 planes at one byte each, which
  // is 16 bytes or 8 words. The six frames take 60 words and start at 0, 10, 20 and so on to 50.
  EXPECT_EQ(sheet.frameElements, ImageArrayElements(5, 4));
  EXPECT_TRUE(sheet.masks.empty());
  ASSERT_EQ(sheet.sprites.size(), static_cast<std::size_t>(6 * sheet.frameElements));
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(sheet.frameStarts[k], k * sheet.frameElements);
    const Picture frame = UnpackImage(sheet.sprites, sheet.frameStarts[k]);
    EXPECT_EQ(frame.width, 5);
    EXPECT_EQ(frame.height, 4);
    // Frame k must be one solid colour, k + 1. Pixel (7, 5), for example, gets 1 + 3 + 1 = 5 and
    // so belongs to frame 4; a frame cut at the wrong place would mix two numbers.
    EXPECT_EQ(frame.colours, std::vector<std::uint8_t>(20, static_cast<std::uint8_t>(k + 1))) << "frame " << k;
  }
  // A width of 4 does not divide 15, so the sheet is refused with an exception instead of losing
  // the last columns.
  EXPECT_THROW(LayOutSpriteSheet(picture, 4, 4, false), std::invalid_argument);
}

// A mask pixel is 15 where the sprite is transparent and 0 elsewhere. Drawn with AND and followed
// by the sprite with OR, over a background of 6: a transparent pixel gives 6 AND 15 = 6, then 6 OR
// 0 = 6; an opaque 9 gives 6 AND 0 = 0, then 0 OR 9 = 9. This works only if the sprite itself is 0
// under its transparent pixels.
TEST(SpriteSheet, MaskKeepsTheBackgroundOnlyUnderTransparentPixels) {
  Picture picture = PictureOf(10, 3, [](int x, int y) { return (x + y) % 16; });
  picture.transparent.assign(picture.colours.size(), false);
  // Indices count along the rows of 10: 0, 4 and 9 lie in row 0, 13 is pixel 3 of row 1 and 25 is
  // pixel 5 of row 2. All but the first have a colour other than 0, so the sprite must really
  // clear them.
  for (int i : {0, 4, 9, 13, 25}) picture.transparent[i] = true;
  const SpriteSheet sheet = LayOutSpriteSheet(picture, 10, 3, true);
  const Picture sprite = UnpackImage(sheet.sprites);
  const Picture mask = UnpackImage(sheet.masks);
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    const bool clear = picture.transparent[i];
    EXPECT_EQ(sprite.colours[i], clear ? 0 : picture.colours[i]) << "pixel " << i;
    EXPECT_EQ(mask.colours[i], clear ? 15 : 0) << "pixel " << i;
  }
  // The padding bits past pixel 10 of each plane-row stay clear in both.
  EXPECT_EQ(ImageByte(sheet.masks, 4 + 1), 0x80 >> 1) << "row 0, plane 0, pixels 8 and 9: 9 is transparent";
}

// Frames stand 4 pixels apart in both directions: 16 wide gives a step of 20, 10 high a step of
// 14. A frame fits while x + width - 1 is at most the last column, 639 in SCREEN 9 and 319 in
// SCREEN 7. Frames that no longer fit below are left out, so the result can be shorter than
// frameCount, or empty.
TEST(SpriteProgram, PlacesFramesSideBySideAndWrapsAtTheRightEdge) {
  struct Case {
    const char* name;
    int width, height, frames, screen;
    std::vector<FramePlace> expected;
  } cases[] = {
      {"one row", 16, 10, 3, 9, {{100, 100}, {120, 100}, {140, 100}}},
      // 100 + 4 x 130 = 620; a fifth frame would end at 749.
      {"wraps", 126, 10, 6, 9, {{100, 100}, {230, 100}, {360, 100}, {490, 100}, {100, 114}, {230, 114}}},
      // Last column 639 exactly: frame 3 ends at 100 + 3 x 135 + 130 = 635 (fits), frame 4 would not.
      {"to the edge", 131, 5, 5, 9, {{100, 100}, {235, 100}, {370, 100}, {505, 100}, {100, 109}}},
      // SCREEN 7 is 320 wide: two 100-pixel frames per row, and the third row would pass y = 199.
      {"screen 7", 100, 40, 6, 7, {{100, 100}, {204, 100}, {100, 144}, {204, 144}}},
      // Too wide for (100,100): from the corner.
      {"from the corner", 600, 20, 2, 9, {{0, 0}, {0, 24}}},
      {"does not fit", 400, 30, 1, 7, {}},
  };
  for (const Case& c : cases) {
    // The size and number of frames are enough for the placing; the sheet's words stay empty.
    SpriteSheet sheet;
    sheet.frameWidth = c.width;
    sheet.frameHeight = c.height;
    sheet.frameCount = c.frames;
    const std::vector<FramePlace> places = PlaceFrames(sheet, c.screen);
    // The loop below indexes both lists by the same k, so unequal lengths must stop the test here.
    ASSERT_EQ(places.size(), c.expected.size()) << c.name;
    for (std::size_t k = 0; k < places.size(); ++k) {
      EXPECT_EQ(places[k].x, c.expected[k].x) << c.name << ", frame " << k;
      EXPECT_EQ(places[k].y, c.expected[k].y) << c.name << ", frame " << k;
    }
  }
}

TEST(SpriteProgram, GwBasicProgramLineByLine) {
  // The 2 x 2 square of colour 15: words 2, 2 and four of 0xC0C0. A fragment
  // to merge: no DEFINT, the array and its counter named with '%'.
  const Picture white = PictureOf(2, 2, [](int, int) { return 15; });
  SpriteProgramOptions options;
  options.dialect = BasicDialect::GwBasic;
  // With no name set, the options yield "IMAGE", to which this dialect adds the '%'. The six words
  // have indices 0 to 5, hence DIM IMAGE%(5). RESTORE 40 sends READ to the program's own DATA,
  // even when a program it is merged into has DATA lines before it.
  EXPECT_EQ(SpriteProgramText(LayOutSpriteSheet(white, 2, 2, false), options),
            "10 ' IMAGE%: 2 x 2 pixels for PUT in SCREEN 9, 6 words\r\n"
            "20 DIM IMAGE%(5)\r\n"
            "30 RESTORE 40:FOR IMAGEI%=0 TO 5:READ IMAGE%(IMAGEI%):NEXT IMAGEI%\r\n"
            "40 DATA 2,2,-16192,-16192,-16192,-16192\r\n"
            "50 SCREEN 9\r\n"
            "60 PUT (100,100),IMAGE%\r\n");
}

TEST(SpriteProgram, GwBasicFramesUseCountersOfTheirOwn) {
  // Two frames of 1 x 1 in colours 15 and 12; "HERO%" keeps its one '%'.
  const Picture picture = PictureOf(2, 1, [](int x, int) { return x == 0 ? 15 : 12; });
  SpriteProgramOptions options;
  options.dialect = BasicDialect::GwBasic;
  options.arrayName = "HERO%";
  options.framed = true;
  // Each 1 x 1 frame has 4 words: colour 15 sets the top bit in all planes, giving -32640 (0x8080)
  // twice, and colour 12 sets it in planes 2 and 3 alone, giving 0 and -32640. READ takes DATA in
  // order, so the frame starts 0,4 must follow the eight picture words. The step of 5 is the width
  // plus 4, and the +0 in the edge test is the width less 1.
  EXPECT_EQ(SpriteProgramText(LayOutSpriteSheet(picture, 1, 1, false), options),
            "10 ' HERO%: 2 frames of 1 x 1 pixels for PUT in SCREEN 9, 4 words each\r\n"
            "20 ' HEROFRAME%(k): the element of HERO% where frame k starts:\r\n"
            "30 '   0:0 1:4\r\n"
            "40 ' GW-BASIC PUTs whole arrays: a frame is copied into HEROBUF% to be shown.\r\n"
            "50 DIM HERO%(7),HEROFRAME%(1),HEROBUF%(3)\r\n"
            "60 RESTORE 80:FOR HEROI%=0 TO 7:READ HERO%(HEROI%):NEXT HEROI%\r\n"
            "70 FOR HEROI%=0 TO 1:READ HEROFRAME%(HEROI%):NEXT HEROI%\r\n"
            "80 DATA 1,1,-32640,-32640,1,1,0,-32640\r\n"
            "90 DATA 0,4\r\n"
            "100 SCREEN 9\r\n"
            "110 HEROX%=100:HEROY%=100\r\n"
            "120 FOR HEROK%=0 TO 1\r\n"
            "130 IF HEROX%+0>639 THEN HEROX%=100:HEROY%=HEROY%+5\r\n"
            "140 HEROS%=HEROFRAME%(HEROK%)\r\n"
            "150 FOR HEROI%=0 TO 3:HEROBUF%(HEROI%)=HERO%(HEROS%+HEROI%):NEXT HEROI%\r\n"
            "160 PUT (HEROX%,HEROY%),HEROBUF%\r\n"
            "170 HEROX%=HEROX%+5\r\n"
            "180 NEXT HEROK%\r\n");
}

TEST(SpriteProgram, QuickBasicFramesWithMasksLineByLine) {
  // Two frames of 2 x 1: colour 15 then a transparent pixel, a transparent
  // pixel then colour 12.
  Picture picture = PictureOf(4, 1, [](int x, int) { return x == 0 ? 15 : x == 3 ? 12 : 0; });
  // One flag per pixel of the whole 4 x 1 picture, before it is cut: pixel 1 of frame 0 and pixel
  // 0 of frame 1.
  picture.transparent = {false, true, true, false};
  SpriteProgramOptions options;
  options.arrayName = "A";
  options.framed = true;
  // In frame 0 the sprite has bit 0x80 in all planes (-32640) and the mask the neighbouring 0x40
  // (16448, which is 0x4040). In frame 1 they change places, and colour 12 leaves the sprite's
  // first plane word at 0. PUT starts here at an array element, so no frame is copied to a buffer
  // first, and the mask must be drawn before the sprite.
  EXPECT_EQ(SpriteProgramText(LayOutSpriteSheet(picture, 2, 1, true), options),
            "' A: 2 frames of 2 x 1 pixels for PUT in SCREEN 9, 4 words each\r\n"
            "' AMASK: the AND mask of every frame, at the same places\r\n"
            "' AFRAME(k): the element of A and AMASK where frame k starts:\r\n"
            "'   0:0 1:4\r\n"
            "' PUT (x,y),AMASK(i),AND then PUT (x,y),A(i),OR shows it\r\n"
            "' with the background left as it is where the sprite is transparent.\r\n"
            "DIM A( 7 ) AS INTEGER\r\n"
            "A( 0 ) =  2  :A( 1 ) =  1  :A( 2 ) = -32640 \r\n"
            "A( 3 ) = -32640  :A( 4 ) =  2  :A( 5 ) =  1 \r\n"
            "A( 6 ) =  0  :A( 7 ) =  16448 \r\n"
            "DIM AMASK( 7 ) AS INTEGER\r\n"
            "AMASK( 0 ) =  2  :AMASK( 1 ) =  1  :AMASK( 2 ) =  16448 \r\n"
            "AMASK( 3 ) =  16448  :AMASK( 4 ) =  2  :AMASK( 5 ) =  1 \r\n"
            "AMASK( 6 ) = -32640  :AMASK( 7 ) = -32640 \r\n"
            "DIM AFRAME( 1 ) AS INTEGER\r\n"
            "AFRAME( 0 ) =  0  :AFRAME( 1 ) =  4 \r\n"
            "SCREEN 9\r\n"
            "X=100:Y=100\r\n"
            "FOR K=0 TO 1\r\n"
            "IF X+1>639 THEN X=100:Y=Y+5\r\n"
            "PUT (X,Y),AMASK(AFRAME(K)),AND\r\n"
            "PUT (X,Y),A(AFRAME(K)),OR\r\n"
            "X=X+6\r\n"
            "NEXT K\r\n");
}

TEST(SpriteProgram, QuickBasicWithoutMaskOrFramesIsTheEditorsOwnProgram) {
  const Picture picture = PictureOf(13, 7, [](int x, int y) { return (x * 3 + y) % 16; });
  const SpriteSheet sheet = LayOutSpriteSheet(picture, 13, 7, false);
  // SourceProgramText also reads the element after the image. The 13 x 7 picture has 30 words, so
  // element 30 is needed, and the sheet's own array ends at 29; hence the copy into a full-size
  // buffer.
  ImageArray buffer = NewImageBuffer();
  std::copy(sheet.sprites.begin(), sheet.sprites.end(), buffer.begin());
  for (const char* name : {"IMAGE", "HERO%", "A"}) {
    SpriteProgramOptions options;
    options.arrayName = name;
    EXPECT_EQ(SpriteProgramText(sheet, options),
              SourceProgramText(name, buffer, static_cast<int>(sheet.sprites.size())))
        << name;
  }
}

TEST(SpriteProgram, RefusesWhatBasicCannotHold) {
  SpriteProgramOptions gw;
  gw.dialect = BasicDialect::GwBasic;
  SpriteSheet tooWide;
  tooWide.frameWidth = 330;
  tooWide.frameHeight = 10;
  tooWide.frameCount = 1;
  tooWide.frameElements = ImageArrayElements(330, 10);
  // The sheet is put together by hand, with as many words as its size calls for, so that the
  // screen mode is the one thing that differs between the two checks.
  tooWide.sprites.assign(static_cast<std::size_t>(tooWide.frameElements), 0);
  gw.screenMode = 7;
  // A problem tests true. 330 pixels are more than the 320 of SCREEN 7 but fit in the 640 of
  // SCREEN 9, so the same sheet is refused and then accepted.
  EXPECT_TRUE(SpriteProgramProblem(tooWide, gw));
  gw.screenMode = 9;
  EXPECT_FALSE(SpriteProgramProblem(tooWide, gw));
  // 640 x 350 takes 56,002 words: no BASIC array holds it.
  const Picture screen = PictureOf(640, 350, [](int, int) { return 1; });
  const SpriteSheet whole = LayOutSpriteSheet(screen, 640, 350, false);
  EXPECT_TRUE(SpriteProgramProblem(whole, SpriteProgramOptions{}));
}

// Keywords are refused in any case, and so is a name that starts with FN, but a keyword inside a
// longer name is allowed: TOTAL begins with TO. LOOP, INTEGER and DO are reserved in QuickBASIC
// alone. The last two names have 40 and 41 characters, either side of the limit.
TEST(BasicIdentifier, NamesEachDialectTakes) {
  struct Case {
    const char* name;
    bool quickBasic, gwBasic;
  } cases[] = {
      {"IMAGE", true, true},
      {"hero", true, true},
      {"A", true, true},
      {"SPR.1", true, true},
      {"IMG%", true, true},
      {"TOTAL", true, true},
      {"", false, false},
      {"1UP", false, false},
      {"MY-SPRITE", false, false},
      {"SPR$", false, false},
      {"HERO%%", false, false},
      {"PRINT", false, false},
      {"screen", false, false},
      {"FNX", false, false},
      {"LOOP", false, true},
      {"INTEGER", false, true},
      {"DO", false, true},
      {"A234567890123456789012345678901234567890", true, true},
      {"A2345678901234567890123456789012345678901", false, false},
  };
  for (const Case& c : cases) {
    // BasicNameProblem reports what is wrong, so the '!' turns it into "the name is accepted".
    EXPECT_EQ(!BasicNameProblem(c.name, BasicDialect::QuickBasic), c.quickBasic) << c.name;
    EXPECT_EQ(!BasicNameProblem(c.name, BasicDialect::GwBasic), c.gwBasic) << c.name;
  }
  EXPECT_EQ(DerivedBasicName("IMAGE", "MASK"), "IMAGEMASK");
  // The '%' has to stay the last character, so the suffix goes in before it.
  EXPECT_EQ(DerivedBasicName("IMG%", "MASK"), "IMGMASK%");
}

}  // namespace
}  // namespace pm

namespace pm {
namespace {

// Every program this program writes reads back as the picture it was made
// from: the editor's own, and the converter's in both dialects with masks
// and frames (a sheet of one row, which is how frames come back).
TEST(SpriteProgramReader, ReadsBackEveryProgramItWrites) {
  Picture holes = PictureOf(12, 5, [](int x, int y) { return (x * 7 + y * 3) % 16; });
  holes.transparent.assign(holes.colours.size(), false);
  // Every fourth pixel of a 12-wide picture makes columns 0, 4 and 8 transparent. Pixel (1, 3) is
  // opaque yet has colour 0, as 7 + 9 = 16, so the reader can tell the two kinds apart only by the
  // mask.
  for (std::size_t i = 0; i < holes.colours.size(); i += 4) {
    holes.transparent[i] = true;
    holes.colours[i] = 0;  // a transparent pixel is written as colour 0
  }
  const Picture plain = PictureOf(13, 7, [](int x, int y) { return (x * 3 + y) % 16; });
  struct Case {
    const char* name;
    const Picture& picture;
    BasicDialect dialect;
    int frameWidth;  // 0: no frames
    bool masked;
    const char* arrayName;
  } cases[] = {
      {"qb plain", plain, BasicDialect::QuickBasic, 0, false, "IMAGE"},
      {"qb masked", holes, BasicDialect::QuickBasic, 0, true, "HERO%"},
      {"qb frames masked", holes, BasicDialect::QuickBasic, 3, true, "A"},
      {"gw plain", plain, BasicDialect::GwBasic, 0, false, "SPR"},
      {"gw masked", holes, BasicDialect::GwBasic, 0, true, "HERO"},
      {"gw frames", holes, BasicDialect::GwBasic, 4, true, "WALK"},
      {"gw frames of one pixel column", plain, BasicDialect::GwBasic, 1, false, "COL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without frames the whole picture is laid out as a single one. The frame widths 3, 4 and 1
    // divide their pictures' widths exactly, as the layout demands, and the full height keeps the
    // frames in one row, so the picture read back has the same shape.
    const int frameWidth = c.frameWidth == 0 ? c.picture.width : c.frameWidth;
    SpriteProgramOptions options;
    options.dialect = c.dialect;
    options.arrayName = c.arrayName;
    options.framed = c.frameWidth != 0;
    const SpriteSheet sheet = LayOutSpriteSheet(c.picture, frameWidth, c.picture.height, c.masked);
    const Result<Picture> back = DecodeSpriteProgram(SpriteProgramText(sheet, options));
    // Result tests true on success, the reverse of FileResult, and its error may be asked for only
    // when it is false.
    ASSERT_TRUE(back) << back.Error().detail;
    EXPECT_EQ(back->width, c.picture.width);
    EXPECT_EQ(back->height, c.picture.height);
    EXPECT_EQ(back->colours, c.picture.colours);
    // Without a mask the list comes back empty, not as one false per pixel.
    EXPECT_EQ(back->transparent, c.masked ? c.picture.transparent : std::vector<bool>{});
  }
  // The editor's program with an empty array name, as a save can write it.
  ImageArray buffer = NewImageBuffer();
  const ImageArray image = PackImage(plain.width, plain.height, plain.colours);
  std::copy(image.begin(), image.end(), buffer.begin());
  // The assignments then begin with the bracket, as in "( 0 ) =  13", and must still be read. The
  // count passed is that of the image, not of the buffer.
  const Result<Picture> unnamed = DecodeSpriteProgram(SourceProgramText("", buffer, static_cast<int>(image.size())));
  ASSERT_TRUE(unnamed) << unnamed.Error().detail;
  EXPECT_EQ(unnamed->colours, plain.colours);
}

// Anything else is refused with a phrase saying what was expected.
TEST(SpriteProgramReader, RefusesWhatItDoesNotWrite) {
  // Each text breaks one rule. DIM A( 2 ) leaves 3 words where a 1 x 1 image needs 4; DIM A( 3 )
  // ends at index 3, so 4 is past it; 70000 is over 65535; and three DATA words cannot fill four
  // elements. Line numbers in the messages count the lines of the text from 1, not BASIC's own
  // numbers.
  const struct {
    const char* text;
    const char* detail;
  } cases[] = {
      {"", "not a program this program writes: expected a program written by pixmason"},
      {"10 PRINT \"HELLO\"\r\n", "not a program this program writes: expected a program written by pixmason"},
      {"DIM A( 2 )\r\nA( 0 ) =  1  :A( 1 ) =  1 \r\n",
       "not a program this program writes: the array A holds no whole image at element 0"},
      {"DIM A( 3 )\r\nA( 4 ) =  1 \r\n", "not a program this program writes: line 2: an index past the array's DIM"},
      {"DIM A( 3 )\r\nB( 0 ) =  1 \r\n",
       "not a program this program writes: line 2: an assignment to an array no DIM declares"},
      {"DIM A( 3 )\r\nA( 0 ) =  70000 \r\n",
       "not a program this program writes: line 2: a value that is no 16-bit word"},
      {"10 DIM A%(3)\r\n20 FOR I%=0 TO 3:READ A%(I%):NEXT I%\r\n30 DATA 1,1,128\r\n",
       "not a program this program writes: fewer DATA words than the arrays' DIMs take"},
      {"10 DIM A%(3)\r\n20 FOR I%=0 TO 3:READ A%(I%):NEXT I%\r\n30 DATA 1,1,128,x\r\n",
       "not a program this program writes: line 3: expected DATA of 16-bit words"},
  };
  for (const auto& c : cases) {
    const Result<Picture> read = DecodeSpriteProgram(c.text);
    ASSERT_FALSE(read) << c.text;
    // rfind with position 0 can match at the very start only, so this tests for a prefix and lets
    // the message go on after it.
    EXPECT_EQ(read.Error().detail.rfind(c.detail, 0), 0u) << read.Error().detail;
  }
}

}  // namespace
}  // namespace pm
