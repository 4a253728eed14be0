// pixmason FILE: the sheet the editor starts with, read and checked before
// any window opens.
#pragma once

#include <optional>
#include <string>

#include "files/convert/convert.h"
#include "files/formats/sheet.h"

namespace pm {

// The frames of a .img, .png or .bas file, each in the top-left corner of
// its drawing over background colour 0, when every one fits the image
// window (at most 40 x 30) and the sheet holds them (at most 54). A marked
// sheet .img gives its own frames; with `frames`, a PNG is cut into frames
// of that size as convert --frames cuts it (the command line allows
// `frames` for a PNG only); any other file is one frame, as a load reads
// it. Otherwise nothing, with one line in `error` naming the file and the
// problem (and, for colours outside the EGA's, the command that maps them).
std::optional<Sheet> ReadStartSheet(const std::string& path, std::optional<FrameSize> frames, std::string& error);

// The directory the editor works in when started with `path`: the path's
// directory part ("." for a bare name, "/" for a file at the root).
std::string DirectoryOfFile(const std::string& path);

}  // namespace pm
