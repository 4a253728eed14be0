// The ".bas" file: a ready-to-run QuickBASIC program that declares an integer
// array, fills it with the captured words and PUTs it at (100,100). Every byte
// is fixed: CR LF line ends, numbers with a sign place and a trailing space,
// three assignments a line.
#pragma once

#include <string>

#include "files/formats/image_array.h"
#include "platform/file_error.h"
#include "platform/working_directory.h"

namespace pm {

// The whole program text for words 0..N of `buffer` (N + 1 items, the last
// one the word after the image), N = elementCount. arrayName is written as
// given in the DIM, the assignments and the PUT; the comment block shows it
// without surrounding spaces, padded to 10. The DIM line ends in " AS INTEGER"
// unless the name already ends in a type character (% & ! # $). Words past
// the end of `buffer` are never read: N must be below buffer.size()
// (std::out_of_range otherwise). screenMode is the mode the program sets and
// its comment names: the editor's own save uses 9; 7 has the same layout.
std::string SourceProgramText(const std::string& arrayName, const ImageArray& buffer, int elementCount,
                              int screenMode = 9);

// Writes SourceProgramText to `fileName` in `directory` the same safe way as SaveMemoryImage,
// with the same errors; an elementCount outside 0..buffer.size() - 1 is
// refused with "Bad file mode" and nothing is written.
FileResult WriteSourceProgram(const WorkingDirectory& directory, const std::string& fileName,
                              const std::string& arrayName, const ImageArray& buffer, int elementCount);

}  // namespace pm
