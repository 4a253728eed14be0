#include "files/formats/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/formats/safe_file_write.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

FileError CannotRead(int reason) {
  return FileErrorFromErrno(reason, FileAccess::Read, std::string("cannot be read: ") + std::strerror(reason));
}

}  // namespace

Result<std::string> ReadFileStart(const WorkingDirectory& directory, const std::string& name, std::size_t limit) {
  if (directory.Fd() < 0) return CannotRead(directory.OpenError());
  // O_NONBLOCK: a named pipe put in the file's place must not wait for a
  // writer before fstat can refuse it; O_NOCTTY: nor may a terminal become
  // the program's own.
  const int fd = openat(directory.Fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return CannotRead(errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int reason = errno;
    close(fd);
    return CannotRead(reason);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return FileError{kBadFileMode, "is not a regular file"};
  }
  std::string bytes;
  char chunk[1 << 16];
  while (bytes.size() < limit) {
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      const int reason = errno;
      close(fd);
      return CannotRead(reason);
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

}  // namespace pm
