// Reading a whole file the way every reader of the program does: only a
// regular file, checked on the opened descriptor, so a named pipe or a
// device put in the file's place is refused before anything is read from it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_error.h"
#include "platform/working_directory.h"

namespace pm {

// The first `limit` bytes of the file `name` in `directory` (all of it when
// it is shorter). `name` is taken as it is: the caller checks it if it must
// (CheckFileName). Errors, by FileErrorFromErrno for reading ("File not
// found", "Path not found", "Permission denied", ...) with the detail
// "cannot be read: " and what the system said; anything but a regular file
// is "Bad file mode", "is not a regular file".
Result<std::string> ReadFileStart(const WorkingDirectory& directory, const std::string& name, std::size_t limit);

}  // namespace pm
