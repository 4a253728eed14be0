#include "app/start_image.h"

#include "files/formats/drawing.h"
#include "files/formats/memory_image_file.h"
#include "files/formats/sprite_sheet.h"

namespace pm {

namespace {

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The picture of a file that holds one, as a load reads it: into
// imageBuffer, and held to the same size.
Result<Picture> ReadStartPicture(const std::string& path) {
  Result<Picture> read = ReadPictureFile(path, false, kLoadLimits.dataBytes);
  if (read) return read;
  FileError error = read.Error();
  // The converter's advice for colours outside the EGA's, as the command
  // that would work: pixmason FILE itself maps no colours.
  // Short enough for the window's message rows.
  constexpr std::string_view kNearest = ", which is not one of the 16 EGA colours (--nearest maps it to the nearest)";
  if (const std::size_t at = error.detail.find(kNearest); at != std::string::npos) {
    error.detail.replace(at, kNearest.size(),
                         ", not an EGA colour (pixmason convert --nearest " + path + " OUT.png maps it)");
  }
  return error;
}

// The frames of `path` as they are in the file, before the editor's limits
// are applied: a marked sheet's own, the PNG cut into `frames`, or the whole
// picture as one.
Result<SpriteSheet> ReadStartFrames(const std::string& path, std::optional<FrameSize> frames) {
  if (PictureFormatOf(path) == PictureFormat::MemoryImage) {
    // Read as the converter reads a sheet, so that one of frames too large
    // for the editor is refused for what it is.
    Result<std::optional<SpriteSheet>> sheet = ReadSheetFile(path, kConvertSheetLimits);
    if (!sheet) return sheet.Error();
    if (*sheet) return std::move(**sheet);
  }
  const Result<Picture> picture = ReadStartPicture(path);
  if (!picture) return picture.Error();
  return CutIntoFrames(*picture, frames.value_or(FrameSize{picture->width, picture->height}), false, path);
}

}  // namespace

std::optional<Sheet> ReadStartSheet(const std::string& path, std::optional<FrameSize> frames, std::string& error) {
  const Result<SpriteSheet> read = ReadStartFrames(path, frames);
  if (!read) {
    error = read.Error().detail;
    return std::nullopt;
  }
  const SpriteSheet& sheet = *read;
  const bool one = sheet.frameCount == 1;
  if (!FitsDrawing(sheet.frameWidth, sheet.frameHeight)) {
    error = path + ": " + (one ? "a picture" : "frames") + " of " + Size(sheet.frameWidth, sheet.frameHeight) +
            " pixels " + (one ? "does" : "do") + " not fit the " + Size(kDrawingWidth, kDrawingHeight) +
            " image window";
    return std::nullopt;
  }
  if (sheet.frameCount > kMaxSheetFrames) {
    error = path + ": " + std::to_string(sheet.frameCount) + " frames of " + Size(sheet.frameWidth, sheet.frameHeight) +
            " pixels, more than the " + std::to_string(kMaxSheetFrames) + " a sheet holds";
    return std::nullopt;
  }
  return SheetOfFrames(sheet, 0);
}

std::string DirectoryOfFile(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "dir//HERO.img" names dir, "/HERO.img" the root.
  while (slash > 0 && path[slash - 1] == '/') --slash;
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace pm
