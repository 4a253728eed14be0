// File failures are values: the caller shows the system's message for them
// ("Disk full", "File not found", ...) and goes on with nothing lost.
#pragma once

#include <optional>
#include <string>

namespace pm {

struct FileError {
  std::string message;  // one of the messages in platform/fatal_error.h
  std::string detail;   // what the operating system said, for the console
};

// Empty on success.
using FileResult = std::optional<FileError>;

}  // namespace pm
