/*
 * Holds a directory open by descriptor for the object's lifetime and records its resolved path.
 */
#include "platform/working_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace pm {

WorkingDirectory::WorkingDirectory(const std::string& path) : path_(path) {
  fd_ = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    // Saved at once, before a later call can change errno.
    openError_ = errno;
    return;
  }
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) path_ = resolved;
}

WorkingDirectory::~WorkingDirectory() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace pm
