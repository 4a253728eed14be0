// pixmason FILE: the picture the editor starts with, read and checked before
// any window opens.
#pragma once

#include <optional>
#include <string>

#include "files/formats/image_array.h"

namespace pm {

// The picture of a .img or .png file, packed, when it fits the image window
// (at most 40 x 30). Otherwise nothing, with one line in `error` naming the
// file and the problem (and, for colours outside the EGA's, the command that
// maps them).
std::optional<ImageArray> ReadStartImage(const std::string& path, std::string& error);

// The directory the editor works in when started with `path`: the path's
// directory part ("." for a bare name, "/" for a file at the root).
std::string DirectoryOfFile(const std::string& path);

}  // namespace pm
