// The BASIC programs of the converter: a sprite sheet's arrays declared,
// filled and shown, in QuickBASIC (assignments, like the editor's own
// program) or GW-BASIC (numbered lines, DATA read by a loop). One image
// without a mask in QuickBASIC is exactly the editor's own program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/formats/basic_identifier.h"
#include "files/formats/picture.h"
#include "files/formats/sprite_sheet.h"
#include "platform/file_error.h"

namespace pm {

struct SpriteProgramOptions {
  BasicDialect dialect = BasicDialect::QuickBasic;
  std::string arrayName = "IMAGE";  // checked with BasicNameProblem by the caller
  int screenMode = 9;               // 7, 8 or 9: the same 16-colour planar layout
  // A sheet of frames: the program keeps where each frame starts in an
  // array and PUTs every frame side by side. Without it the sheet holds one
  // image, PUT on its own.
  bool framed = false;
  // With `framed`: the frames play one after another at the first frame's
  // place (100,100), PUT with PSET, kAnimationFramesPerSecond a second,
  // until a key is pressed, in place of standing side by side. The editor's
  // sheet is written so. A sheet with a mask cannot be animated so.
  bool animated = false;
};

// How fast the program's animation plays.
inline constexpr int kAnimationFramesPerSecond = 8;

// GW-BASIC's name of the sprite's array: the given name with '%' added,
// so that the fragment needs no DEFINT.
std::string GwArrayName(const std::string& arrayName);

// Every array and scalar name the program uses beside BASIC's own words, for
// the caller's BasicNameProblem check: the arrays and, in GW-BASIC, the
// counters derived from the array's name ("HERO" gives HERO%, HEROI%, ...).
std::vector<std::string> SpriteProgramNames(const SpriteProgramOptions& options, bool masked);

// The array names beside the sprite's.
std::string MaskArrayName(const std::string& arrayName);
std::string FrameArrayName(const std::string& arrayName);
// GW-BASIC's one-frame buffer that a frame is copied into to be PUT.
std::string BufferArrayName(const std::string& arrayName);

struct ScreenSize {
  int width;
  int height;
};
// 640 x 350 for mode 9, 640 x 200 for mode 8, 320 x 200 for mode 7.
ScreenSize ScreenSizeOf(int screenMode);

struct FramePlace {
  int x;
  int y;
};
// Where the program PUTs each frame: from (100,100), or from (0,0) when a
// frame would not fit there, frame k W + 4 pixels right of frame k - 1, on
// to the next row, H + 4 lower, when it would pass the screen's right edge.
// Frames whose row would pass the bottom are not shown and have no place, so
// the result may be shorter than the sheet. Empty when a frame does not fit
// on the screen at all.
std::vector<FramePlace> PlaceFrames(const SpriteSheet& sheet, int screenMode);

// Why the program cannot be written, or nothing: a frame that does not fit on
// the screen, an array past BASIC's largest bound (32,767, which is 64 KB of
// words), or a GW-BASIC program whose line numbers would pass 65,529.
std::optional<std::string> SpriteProgramProblem(const SpriteSheet& sheet, const SpriteProgramOptions& options);

// GW-BASIC keeps the program's lines, its variables and its arrays in one
// segment: PC-BASIC 2.0.5 reports 60,300 bytes of it free (FRE(0)) with no
// program loaded.
constexpr long kGwBasicFreeBytes = 60300;

// About how many of those bytes the GW-BASIC program takes once it has run:
// its lines as the interpreter keeps them (a link, the number and an end
// byte beside each line's text, the DATA keyword as one byte) and its
// arrays, two bytes a word. Within a few bytes of what PC-BASIC reports.
long GwBasicBytesNeeded(const SpriteSheet& sheet, const SpriteProgramOptions& options);

// The whole program, CR LF after every line, for a sheet and options that
// SpriteProgramProblem accepts.
std::string SpriteProgramText(const SpriteSheet& sheet, const SpriteProgramOptions& options);

// Reads back a program this program writes, in either dialect: the
// editor's own QuickBASIC program and the converter's, with a mask
// (NAMEMASK: its pixels of 15 are transparent) and frames (NAMEFRAME: the
// frames side by side, as many to a row as 640 pixels hold). Anything else
// is refused with one phrase saying what was expected.
Result<Picture> DecodeSpriteProgram(std::string_view text);

}  // namespace pm
