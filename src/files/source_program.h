// The ".bas" file: a ready-to-run QuickBASIC program that declares an integer
// array, fills it with the captured words and PUTs it at (100,100). Every byte
// is fixed: CR LF line ends, numbers with a sign place and a trailing space,
// three assignments a line.
#pragma once

#include <string>

#include "files/file_error.h"
#include "files/image_array.h"

namespace pm {

// The whole program text for words 0..N of `buffer` (N + 1 items).
std::string SourceProgramText(const std::string& arrayName, const ImageArray& buffer, int elementCount);

// Writes SourceProgramText to `fileName` the same safe way as SaveMemoryImage.
FileResult WriteSourceProgram(const std::string& fileName, const std::string& arrayName, const ImageArray& buffer,
                              int elementCount);

}  // namespace pm
