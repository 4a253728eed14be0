#include "app/start_image.h"

#include "files/convert/convert.h"
#include "files/formats/drawing.h"
#include "files/formats/memory_image_file.h"

namespace pm {

std::optional<ImageArray> ReadStartImage(const std::string& path, std::string& error) {
  // It goes into imageBuffer as a load's would, and is held to the same size.
  const Result<Picture> read = ReadPictureFile(path, false, kLoadLimits.dataBytes);
  if (!read) {
    error = read.Error().detail;
    // The converter's advice for colours outside the EGA's, as the command
    // that would work: pixmason FILE itself maps no colours.
    // Short enough for the window's message rows.
    constexpr std::string_view kNearest = ", which is not one of the 16 EGA colours (--nearest maps it to the nearest)";
    if (const std::size_t at = error.find(kNearest); at != std::string::npos) {
      error.replace(at, kNearest.size(),
                    ", not an EGA colour (pixmason convert --nearest " + path + " OUT.png maps it)");
    }
    return std::nullopt;
  }
  const Picture& picture = *read;
  if (!FitsDrawing(picture.width, picture.height)) {
    error = path + ": a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            " pixels does not fit the " + std::to_string(kDrawingWidth) + " x " + std::to_string(kDrawingHeight) +
            " image window";
    return std::nullopt;
  }
  return PackImage(picture.width, picture.height, picture.colours);
}

std::string DirectoryOfFile(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "dir//HERO.img" names dir, "/HERO.img" the root.
  while (slash > 0 && path[slash - 1] == '/') --slash;
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace pm
