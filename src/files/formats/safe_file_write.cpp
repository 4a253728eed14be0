#include "files/formats/safe_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fatal_error.h"

namespace pm {

namespace {

constexpr mode_t kPlainCreateMode = 0666;
constexpr mode_t kPermissionBits = 07777;

FileError ErrorFromErrno(int errnoValue, FileAccess access, const std::string& what, const std::string& fileName) {
  return FileErrorFromErrno(errnoValue, access, what + " " + fileName + ": " + std::strerror(errnoValue));
}

// The mode the finished file should have: an existing regular file keeps its
// own, a new one gets what open(O_CREAT, 0666) would give it.
mode_t TargetMode(const std::string& fileName) {
  struct stat existing {};
  if (stat(fileName.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & kPermissionBits;
  }
  // umask can only be read by setting it; it is put straight back.
  const mode_t mask = umask(0);
  umask(mask);
  return kPlainCreateMode & ~mask;
}

FileResult WriteAll(int fd, std::string_view bytes, const std::string& tempName) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno, FileAccess::Write, "write", tempName);
    }
    if (written == 0) return ErrorFromErrno(ENOSPC, FileAccess::Write, "write", tempName);
    done += static_cast<std::size_t>(written);
  }
  return std::nullopt;
}

}  // namespace

FileResult CheckFileName(std::string_view fileName) {
  const auto refuse = [&](const char* why) {
    return FileError{kBadFileName, "file name \"" + std::string(fileName) + "\": " + why};
  };
  if (fileName.empty()) return refuse("empty");
  if (fileName.front() == '.') return refuse("starts with '.'");
  for (const char c : fileName) {
    if (c == '/') return refuse("holds '/'");
    if (static_cast<unsigned char>(c) < 0x20) return refuse("holds a control character");
  }
  return std::nullopt;
}

FileError FileErrorFromErrno(int errnoValue, FileAccess access, std::string detail) {
  const char* message = access == FileAccess::Write ? kDiskFull : kBadFileMode;
  switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      message = kDiskFull;
      break;
    case ENOENT:
      message = access == FileAccess::Write ? kPathNotFound : kFileNotFound;
      break;
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      message = kPathNotFound;
      break;
    case EISDIR:
      message = kBadFileMode;
      break;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      message = kBadFileName;
      break;
    default:
      break;
  }
  return FileError{message, std::move(detail)};
}

FileResult WriteFileSafely(const std::string& fileName, std::string_view bytes) {
  if (FileResult bad = CheckFileName(fileName)) return bad;

  const mode_t mode = TargetMode(fileName);
  std::string templateName = "." + fileName + ".XXXXXX";
  std::vector<char> tempPath(templateName.begin(), templateName.end());
  tempPath.push_back('\0');
  const int fd = mkstemp(tempPath.data());
  if (fd < 0) return ErrorFromErrno(errno, FileAccess::Write, "create a temporary file for", fileName);
  const std::string tempName(tempPath.data());

  FileResult result = WriteAll(fd, bytes, tempName);
  // mkstemp makes the file private (0600); the saved file should not be.
  if (!result && fchmod(fd, mode) != 0) result = ErrorFromErrno(errno, FileAccess::Write, "chmod", tempName);
  // Only bytes that have reached the disk may replace the old file.
  if (!result && fsync(fd) != 0) result = ErrorFromErrno(errno, FileAccess::Write, "fsync", tempName);
  if (close(fd) != 0 && !result) result = ErrorFromErrno(errno, FileAccess::Write, "close", tempName);
  if (!result && rename(tempName.c_str(), fileName.c_str()) != 0) {
    result = ErrorFromErrno(errno, FileAccess::Write, "rename over", fileName);
  }
  if (result) unlink(tempName.c_str());
  return result;
}

}  // namespace pm
