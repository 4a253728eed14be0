/*
 * Converts between memory images, PNG files and BASIC sprite programs, with a Picture as the form
 * in the middle. Convert checks the request before it opens a file, reads the input and hands the
 * picture to WritePicture; ConvertPicture joins there with a picture already in memory.
 * WritePicture settles transparency, then either encodes a PNG or cuts frames for an image or
 * program. Output goes through WriteAll, which stages files before replacing targets. Errors come
 * back as FileError values, while warnings are added only once the output is written.
 */
#include "files/convert/convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "files/convert/png_picture.h"
#include "files/formats/file_reading.h"
#include "files/formats/memory_image_file.h"
#include "files/formats/safe_file_write.h"
#include "files/formats/sprite_sheet.h"
#include "platform/fatal_error.h"
#include "platform/screen.h"
#include "platform/working_directory.h"

namespace pm {

namespace {

// A PNG of a whole screen is far smaller than this even uncompressed; a
// memory image is at most its header and 65,535 bytes.
constexpr std::size_t kLargestInputBytes = 16 << 20;
// The converter reads any memory image a length word can describe (a sprite
// sheet fills far more than imageBuffer), of pictures up to a whole screen.
constexpr MemoryImageLimits kConvertLimits{kLargestMemoryImageLength, kLargestPictureWidth, kLargestPictureHeight};
// DOS keeps 8 characters of a name before its extension.
constexpr std::size_t kDosNameLength = 8;

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// A request no file can make good: QuickBASIC's message for an argument out
// of range.
FileError BadRequest(std::string line) { return FileError{kIllegalFunctionCall, std::move(line)}; }
// What went wrong with the file at `path`, its name in front.
FileError BadFile(const std::string& path, const FileError& error) {
  // The message is passed on unchanged; only the detail gains the path.
  return FileError{error.message, path + ": " + error.detail};
}
// For a problem told in words alone: the message is then kBadFileMode, whatever the cause.
FileError BadFile(const std::string& path, std::string problem) {
  return FileError{kBadFileMode, path + ": " + std::move(problem)};
}

// The directory part of a path ("." for a bare name) and the name in it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  // "art/cat.img" gives "art" and "cat.img". "/cat.img" needs the case of its own below, because
  // the part before its slash is empty and would not name the root.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The whole file, or why it cannot be read.
Result<std::string> ReadInput(const std::string& path) {
  const auto [directory, name] = SplitPath(path);
  // Asks for one byte beyond the limit, so that a file of exactly 16,777,216 bytes passes and a
  // longer one is noticed without being read whole.
  Result<std::string> bytes = ReadFileStart(WorkingDirectory(directory), name, kLargestInputBytes + 1);
  if (bytes && bytes->size() > kLargestInputBytes) {
    // No path in the text: the callers put it in front with BadFile.
    return FileError{kBadFileMode, "is larger than any picture of up to " +
                                       Size(kLargestPictureWidth, kLargestPictureHeight) + " pixels"};
  }
  return bytes;
}

// Tries each name the program would use under these options and reports the first that the dialect
// does not accept.
FileResult CheckProgramNames(const SpriteProgramOptions& program, bool masked) {
  const char* dialect = program.dialect == BasicDialect::GwBasic ? "GW-BASIC" : "QuickBASIC";
  for (const std::string& name : SpriteProgramNames(program, masked)) {
    if (auto problem = BasicNameProblem(name, program.dialect)) {
      return BadRequest("the array name " + name + " cannot be used in " + dialect + ": " + *problem);
    }
  }
  return std::nullopt;
}

// A memory image of the frames: a marked sheet when there are two or more.
Result<std::string> FramesImage(const SpriteSheet& sheet, const ImageArray& array) {
  // A single frame is saved as a plain image, without the sheet's marking.
  if (sheet.frameCount < 2) return EncodeSavedImage(array);
  // The copy keeps the frame layout and takes the given array in place of its sprites, so the
  // masks can be encoded by the same path as the sprites.
  SpriteSheet frames = sheet;
  frames.sprites = array;
  return EncodeSheetImage(frames);
}

// Compares the options with the two formats and opens no file, so whatever depends on the input's
// contents is left to WritePicture.
FileResult CheckRequest(const ConvertRequest& request, PictureFormat in, PictureFormat out) {
  if (request.scale && out != PictureFormat::Png) return BadRequest("--scale is for a .png output");
  if (request.scale && (*request.scale < 1 || *request.scale > kLargestConvertScale)) {
    return BadRequest("--scale takes a whole number from 1 to 16");
  }
  if (request.nearest && in != PictureFormat::Png) return BadRequest("--nearest is for a .png input");
  if (request.programOptionsGiven && out != PictureFormat::BasicProgram) {
    return BadRequest("--dialect, --name and --screen are for a .bas output");
  }
  if (request.frames && out == PictureFormat::Png) return BadRequest("--frames is for a .img or .bas output");
  if (request.maskColour && (*request.maskColour < 0 || *request.maskColour >= kColourCount)) {
    return BadRequest("--mask takes a colour number from 0 to 15");
  }
  if (out == PictureFormat::BasicProgram) {
    const SpriteProgramOptions& program = request.program;
    if (program.screenMode < 7 || program.screenMode > 9) return BadRequest("--screen takes 7, 8 or 9");
    // The names are checked for the program as it will be framed, so the copy takes that from
    // --frames. Whether the program is animated is known only after the input is read;
    // WritePicture checks the names again then.
    SpriteProgramOptions named = program;
    named.framed = request.frames.has_value();
    if (FileResult bad = CheckProgramNames(named, request.maskColour.has_value())) return bad;
  }
  return std::nullopt;
}

// Writes every file whole, or none of them: all are staged beside their
// targets first and put in place together. They share one directory.
FileResult WriteAll(const std::vector<std::pair<std::string, std::string>>& files,
                    const std::function<bool()>& stopped = {}) {
  // Needs at least one file. The directory comes from the first path alone and the others give
  // only their names; a mask qualifies because MaskImagePath changes nothing but the name.
  const WorkingDirectory directory(SplitPath(files.front().first).first);
  std::vector<StagedFile> staged(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].first;
    if (FileResult failed = StagedFile::Stage(directory, SplitPath(path).second, files[i].second, staged[i])) {
      return FileError{failed->message, path + ": cannot be written: " + failed->detail};
    }
  }
  // The temporaries go with `staged`.
  if (stopped && stopped()) return FileError{kBadFileMode, files.front().first + ": not written: interrupted"};
  // The question whether to stop is asked once, just before this; from here on the files are put
  // in place without asking again.
  if (FileResult failed = PutFilesInPlace(staged)) {
    return FileError{failed->message, files.front().first + ": cannot be written: " + failed->detail};
  }
  return std::nullopt;
}

// The picture read (`sheetFrames` the frames of a marked sheet it came
// from) made into the request's output and written: what Convert does once
// it has the picture.
FileResult WritePicture(Picture picture, std::optional<FrameSize> sheetFrames, const ConvertRequest& request,
                        std::vector<std::string>& warnings);

}  // namespace

const SheetImageLimits kConvertSheetLimits{kConvertLimits, kLargestMemoryImageLength / 16};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The character goes in as unsigned char because std::tolower is undefined for negative values
  // other than EOF, which a plain char above 127 can be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot followed by a slash belongs to a directory: "art.png/cat" has no extension and so no
  // format.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  const std::string extension = Lower(path.substr(dot));
  if (extension == ".img") return PictureFormat::MemoryImage;
  if (extension == ".png") return PictureFormat::Png;
  if (extension == ".bas") return PictureFormat::BasicProgram;
  return std::nullopt;
}

// Takes the same staged route as a conversion, but passes no stop check.
FileResult WriteOutputFile(const std::string& path, std::string_view bytes) {
  return WriteAll({{path, std::string(bytes)}});
}

// The extension alone picks the decoder; the contents are not used to guess. `nearest` matters
// only for a PNG and `maxMemoryImageBytes` only for a memory image.
Result<Picture> ReadPictureFile(const std::string& path, bool nearest, int maxMemoryImageBytes) {
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format) return BadFile(path, "not a .img, .png or .bas file");
  const Result<std::string> bytes = ReadInput(path);
  if (!bytes) return BadFile(path, bytes.Error());
  if (format == PictureFormat::BasicProgram) {
    Result<Picture> program = DecodeSpriteProgram(*bytes);
    if (!program) return BadFile(path, program.Error());
    return program;
  }
  if (format == PictureFormat::MemoryImage) {
    MemoryImageLimits limits = kConvertLimits;
    // A caller can tighten the converter's own limit but not raise it.
    limits.dataBytes = std::min(limits.dataBytes, maxMemoryImageBytes);
    const Result<ImageArray> image = DecodeMemoryImage(*bytes, limits);
    if (!image) return BadFile(path, image.Error());
    return UnpackImage(*image);
  }
  Result<Picture> picture = DecodePng(*bytes, nearest);
  if (!picture) return BadFile(path, picture.Error());
  return picture;
}

// Has three outcomes: an error, a sheet, or success with an empty optional when the image holds no
// marked sheet. Convert takes the empty one as a plain image. The extension is not looked at, so
// the caller must know that the file is a memory image.
Result<std::optional<SpriteSheet>> ReadSheetFile(const std::string& path, const SheetImageLimits& limits) {
  const Result<std::string> bytes = ReadInput(path);
  if (!bytes) return BadFile(path, bytes.Error());
  Result<std::optional<SpriteSheet>> sheet = DecodeSheetImage(*bytes, limits);
  if (!sheet) return BadFile(path, sheet.Error());
  return sheet;
}

Result<SpriteSheet> CutIntoFrames(const Picture& picture, FrameSize frame, bool withMask, const std::string& path) {
  // The tests for zero come first, because a remainder by zero is undefined. A 64 x 32 picture
  // cuts into eight frames of 16 x 16; one of 60 x 32 is refused, since 60 leaves 12 over.
  if (frame.width <= 0 || frame.height <= 0 || picture.width % frame.width != 0 || picture.height % frame.height != 0) {
    return BadFile(path, "a picture of " + Size(picture.width, picture.height) +
                             " pixels cannot be cut into frames of " + Size(frame.width, frame.height));
  }
  return LayOutSpriteSheet(picture, frame.width, frame.height, withMask);
}

// "CAT.IMG" becomes "CATM.IMG". The output must have an extension: without a dot, substr would
// throw.
std::string MaskImagePath(const std::string& output) {
  const std::size_t dot = output.rfind('.');
  return output.substr(0, dot) + "M" + output.substr(dot);
}

// Both formats must be known before CheckRequest can weigh the options against them.
FileResult CheckConvertRequest(const ConvertRequest& request) {
  const std::optional<PictureFormat> in = PictureFormatOf(request.input);
  const std::optional<PictureFormat> out = PictureFormatOf(request.output);
  if (!in) return BadRequest(request.input + ": the input must be a .img, .png or .bas file");
  if (!out) return BadRequest(request.output + ": the output must be a .img, .png or .bas file");
  return CheckRequest(request, *in, *out);
}

FileResult Convert(const ConvertRequest& request, std::vector<std::string>& warnings) {
  if (FileResult bad = CheckConvertRequest(request)) return bad;

  // A marked sheet keeps its frames unless --frames cuts them anew.
  std::optional<FrameSize> sheetFrames;
  // Filled only for a marked sheet: its frames joined into one picture, which sheetFrames later
  // lets WritePicture cut apart again.
  std::optional<Picture> strip;
  if (*PictureFormatOf(request.input) == PictureFormat::MemoryImage) {
    const Result<std::optional<SpriteSheet>> sheet = ReadSheetFile(request.input, kConvertSheetLimits);
    if (!sheet) return sheet.Error();
    if (sheet->has_value()) {
      sheetFrames = FrameSize{(*sheet)->frameWidth, (*sheet)->frameHeight};
      strip = SheetStrip(**sheet);
    }
  }
  // A strip saves the second read; a plain memory image is opened again here and decoded as a
  // single picture.
  Result<Picture> read = strip ? Result<Picture>(*strip) : ReadPictureFile(request.input, request.nearest);
  if (!read) return read.Error();
  return WritePicture(std::move(*read), sheetFrames, request, warnings);
}

// The picture counts as a memory image, so --nearest is refused. request.input is not checked
// here, yet it still names the picture in a cutting error and is compared with the mask's path.
FileResult ConvertPicture(Picture picture, const ConvertRequest& request, std::vector<std::string>& warnings) {
  const std::optional<PictureFormat> out = PictureFormatOf(request.output);
  if (!out) return BadRequest(request.output + ": the output must be a .img, .png or .bas file");
  if (FileResult bad = CheckRequest(request, PictureFormat::MemoryImage, *out)) return bad;
  return WritePicture(std::move(picture), std::nullopt, request, warnings);
}

namespace {

FileResult WritePicture(Picture picture, std::optional<FrameSize> sheetFrames, const ConvertRequest& request,
                        std::vector<std::string>& warnings) {
  // Dereferenced without a test because both callers have already refused an output of unknown
  // format.
  const PictureFormat out = *PictureFormatOf(request.output);

  if (request.maskColour) {
    // An empty vector means no transparent pixels; it is given one entry per pixel here so that
    // the loop below can index it.
    if (picture.transparent.empty()) picture.transparent.assign(picture.colours.size(), false);
    // Alpha decides where there is alpha: opaque black stays black.
    if (request.maskColourGiven || !picture.ownTransparency) {
      // Only adds transparency: pixels that are transparent already stay so, whatever their
      // colour.
      for (std::size_t i = 0; i < picture.colours.size(); ++i) {
        if (picture.colours[i] == *request.maskColour) picture.transparent[i] = true;
      }
    }
  } else {
    // Without a mask a transparent pixel is simply its colour, 0.
    picture.transparent.clear();
  }

  if (out == PictureFormat::Png) {
    // The PNG is made from the whole picture, before any cutting, so a marked sheet comes out as
    // its strip.
    const Result<std::string> png = EncodePng(picture, request.scale.value_or(1), request.maskColour);
    if (!png) return BadFile(request.output, "cannot be made: " + png.Error().detail);
    return WriteAll({{request.output, *png}}, request.stopped);
  }

  // The request's frame size wins over the sheet's own. With neither, the whole picture is one
  // frame: a 40 x 30 picture is cut as 40 x 30.
  const std::optional<FrameSize> frames = request.frames ? request.frames : sheetFrames;
  const Result<SpriteSheet> cut = CutIntoFrames(picture, frames.value_or(FrameSize{picture.width, picture.height}),
                                                request.maskColour.has_value(), request.input);
  if (!cut) return cut.Error();
  const SpriteSheet& sheet = *cut;

  if (out == PictureFormat::MemoryImage) {
    const Result<std::string> image = FramesImage(sheet, sheet.sprites);
    if (!image) return BadFile(request.output, image.Error());
    std::vector<std::pair<std::string, std::string>> files = {{request.output, *image}};
    // The mask is as many words as the image. Its name was given by nobody,
    // so it replaces no file unless told to, and never the input.
    if (request.maskColour) {
      const std::string mask = MaskImagePath(request.output);
      struct stat maskStatus {
      }, inputStatus{};
      if (stat(mask.c_str(), &maskStatus) == 0) {
        // Device and inode are compared rather than paths, so the input is recognised under
        // another spelling or through a link. Converting CATM.IMG to CAT.IMG with a mask ends
        // here, and --force does not change that.
        if (stat(request.input.c_str(), &inputStatus) == 0 && maskStatus.st_dev == inputStatus.st_dev &&
            maskStatus.st_ino == inputStatus.st_ino) {
          return BadFile(mask, "is the input; its mask would be written over it");
        }
        if (!request.force) return BadFile(mask, "exists; give --force to replace it with the mask");
      }
      // Goes into the same WriteAll call as the image, so if either cannot be staged, neither
      // target is touched.
      files.push_back({mask, *FramesImage(sheet, sheet.masks)});
    }
    if (auto failure = WriteAll(files, request.stopped)) return failure;
    if (request.maskColour) {
      const std::string mask = SplitPath(MaskImagePath(request.output)).second;
      // The dot's position is the length of the name before it. PICTURE.IMG gives PICTUREM, 8
      // characters, and no warning; PICTURE1.IMG gives PICTURE1M, 9, and one.
      if (mask.rfind('.') > kDosNameLength) {
        warnings.push_back(mask + ": the mask's name is longer than DOS's 8 characters before the extension");
      }
    }
    return std::nullopt;
  }

  SpriteProgramOptions options = request.program;
  options.framed = frames.has_value();
  // A sheet read as it is plays as the editor's sheet does.
  options.animated = !request.frames && sheetFrames && !request.maskColour;
  // CheckRequest saw these options before `animated` was known, so the names are checked again.
  // The mask argument can be false, as a program with a mask is never animated.
  if (options.animated) {
    if (FileResult bad = CheckProgramNames(options, false)) return bad;
  }
  // Asked before writing, so a sheet the program cannot hold leaves an existing output file alone.
  if (auto refused = SpriteProgramProblem(sheet, options)) return BadFile(request.output, *refused);
  if (auto failure = WriteAll({{request.output, SpriteProgramText(sheet, options)}}, request.stopped)) {
    return failure;
  }
  if (options.dialect == BasicDialect::GwBasic) {
    const long needed = GwBasicBytesNeeded(sheet, options);
    // Only a warning: the program is already written by now, and the conversion still counts as a
    // success.
    if (needed > kGwBasicFreeBytes) {
      warnings.push_back(request.output + ": the program and its arrays take about " + std::to_string(needed) +
                         " bytes, more than the " + std::to_string(kGwBasicFreeBytes) +
                         " GW-BASIC has free; it will stop with \"Out of memory\"");
    }
  }
  return std::nullopt;
}

}  // namespace

}  // namespace pm
