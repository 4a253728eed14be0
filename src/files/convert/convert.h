// pixmason convert: a picture from a memory image (.img) or a PNG into a
// memory image, a PNG or a BASIC program (.bas), with transparency (--mask)
// and sprite sheets (--frames). Every output is written whole to a
// temporary file and renamed into place, so a failed conversion leaves no
// half-written file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/formats/memory_image_file.h"
#include "files/formats/picture.h"
#include "files/formats/sprite_program.h"
#include "platform/file_error.h"

namespace pm {

enum class PictureFormat { MemoryImage, Png, BasicProgram };

// The format a path names by its extension (.img, .png, .bas, any case).
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

struct FrameSize {
  int width = 0;
  int height = 0;
};

struct ConvertRequest {
  std::string input;
  std::string output;
  std::optional<int> scale;  // --scale, 1..16 (a .png output only)
  bool nearest = false;      // --nearest (a .png input only)
  // --dialect, --name, --screen (a .bas output only): the program's options;
  // `framed` is set by Convert from `frames`.
  SpriteProgramOptions program;
  bool programOptionsGiven = false;
  // --mask [COLOUR]: 0 when no colour is given. Where the input says which
  // pixels are transparent (a PNG's alpha or tRNS), --mask alone leaves it
  // at that, and only a COLOUR given adds that colour's pixels.
  std::optional<int> maskColour;
  bool maskColourGiven = false;
  // --frames W,H (a .img or .bas output). A sheet's .img read without it
  // keeps its frames: a .img of it is the same sheet, a .bas plays them.
  std::optional<FrameSize> frames;
  // --force: a .img output's mask may replace a file of the mask's name.
  bool force = false;
  // Asked once every output is written beside its name and before any is
  // put in place: true ends the conversion there, leaving no output and no
  // temporary (a signal came).
  std::function<bool()> stopped;
};

constexpr int kLargestConvertScale = 16;

// Whether the request can be carried out whatever the files hold: an
// option that does not fit the formats, a name BASIC refuses. A refusal is a
// bad command line: "Illegal function call", its detail the line to show.
FileResult CheckConvertRequest(const ConvertRequest& request);

// Reads the input, converts it and writes the output (and, for a .img with
// a mask, the mask beside it). A .img of two frames or more is a marked
// sheet (EncodeSheetImage), its mask too. Nothing is written unless the whole input
// could be used. What was written but will not work everywhere (a GW-BASIC
// program too large for GW-BASIC's memory, a mask's name too long for DOS)
// is added to `warnings`, one line each. A request CheckConvertRequest
// refuses is refused the same way; a file that cannot be read, used or
// written is the error's message with a detail that begins with the file's
// path.
FileResult Convert(const ConvertRequest& request, std::vector<std::string>& warnings);

// The same for a picture in hand (the editor's drawing, say) in place of
// the input file: the request is checked and the output made and written
// exactly as Convert does for a .img input holding that picture.
FileResult ConvertPicture(Picture picture, const ConvertRequest& request, std::vector<std::string>& warnings);

// Writes `bytes` to `path` (in any directory) with the safe writer, the
// temporary file beside it. The detail begins with the path.
FileResult WriteOutputFile(const std::string& path, std::string_view bytes);

// Reads the picture of a .img, .png or .bas file as the converter does (--nearest
// as `nearest`), a memory image of at most `maxMemoryImageBytes` data bytes
// (the start image's are imageBuffer's). The error's detail begins with the
// path.
Result<Picture> ReadPictureFile(const std::string& path, bool nearest,
                                int maxMemoryImageBytes = kLargestMemoryImageLength);

// The sheet of a marked .img at `path` (frames up to a whole screen), or
// nothing for any other memory image. The error's detail begins with the
// path.
Result<std::optional<SpriteSheet>> ReadSheetFile(const std::string& path, const SheetImageLimits& limits);
// What the converter reads as a sheet: frames up to a whole screen, as many
// as a length word holds.
extern const SheetImageLimits kConvertSheetLimits;

// `picture`, read from `path`, cut into frames of `frame` as --frames cuts
// it: left to right, top to bottom, the masks made from its transparent
// pixels when `withMask`. Both sizes must divide the picture's exactly;
// otherwise the error's detail begins with the path.
Result<SpriteSheet> CutIntoFrames(const Picture& picture, FrameSize frame, bool withMask, const std::string& path);

// `text` in lower case (ASCII letters only): extensions are compared so.
std::string Lower(std::string_view text);

// The memory image that holds the mask of the .img `output`: "M" added to
// its name before the extension ("HERO.img" gives "HEROM.img").
std::string MaskImagePath(const std::string& output);

}  // namespace pm
