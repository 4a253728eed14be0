#include "app/start_image.h"

#include "files/convert/convert.h"
#include "files/formats/memory_image_file.h"

namespace pm {

std::optional<ImageArray> ReadStartImage(const std::string& path, std::string& error) {
  Picture picture;
  if (auto problem = ReadPictureFile(path, false, picture)) {
    error = "pixmason: " + path + ": " + *problem;
    return std::nullopt;
  }
  if (picture.width > kMaxLoadImageWidth || picture.height > kMaxLoadImageHeight) {
    error = "pixmason: " + path + ": a picture of " + std::to_string(picture.width) + " x " +
            std::to_string(picture.height) + " pixels does not fit the 40 x 30 image window";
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
