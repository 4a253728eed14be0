#include "files/formats/safe_file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/fatal_error.h"

namespace pm {

namespace {

constexpr mode_t kPlainCreateMode = 0666;
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kTemporaryMark = ".pixmason-";
// The record of files put in place together: a temporary's name and this.
constexpr std::string_view kUndoSuffix = ".undo";
constexpr off_t kLongestUndoRecord = 64 * 1024;

FileError ErrorFromErrno(int errnoValue, FileAccess access, const std::string& what, const std::string& fileName) {
  return FileErrorFromErrno(errnoValue, access, what + " " + fileName + ": " + std::strerror(errnoValue));
}

// The old file's ACL and user.* extended attributes go to the new one, so
// what protects or describes the file stays with its name. Called after the
// mode is set, since setting the mode rewrites the ACL's mask. A file system
// that keeps none (ENOTSUP) is no failure.
FileResult KeepAttributes(int directoryFd, const std::string& fileName, int fd, const std::string& tempName) {
  // The directory may be open for paths only: its entry is reached through
  // the descriptor's name in /proc, without following a link at the end.
  const std::string path = "/proc/self/fd/" + std::to_string(directoryFd) + "/" + fileName;
  std::string names(256, '\0');
  ssize_t size = 0;
  while ((size = llistxattr(path.c_str(), names.data(), names.size())) < 0 && errno == ERANGE) {
    names.resize(names.size() * 2);
  }
  if (size <= 0) return std::nullopt;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t start = 0; start < names.size();) {
    const std::string name = names.c_str() + start;
    start += name.size() + 1;
    if (!name.starts_with("user.") && name != "system.posix_acl_access") continue;
    std::string value(256, '\0');
    ssize_t length = 0;
    while ((length = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size())) < 0 && errno == ERANGE) {
      value.resize(value.size() * 2);
    }
    if (length < 0) continue;
    if (fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(length), 0) != 0 && errno != ENOTSUP) {
      return ErrorFromErrno(errno, FileAccess::Write, "set " + name + " of", tempName);
    }
  }
  return std::nullopt;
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

// The new file takes over the old one's owner and group where this process
// may give them: root can keep both, an ordinary user at least a group of
// their own. Anything else stays with the user who saved, as a create would.
void KeepOwner(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return;
}

// Whether `pid` names a process that no longer runs. A process of another
// user still runs (EPERM), and so does this one.
bool ProcessGone(long pid) {
  if (pid <= 0 || pid == getpid()) return false;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The process id in a temporary's name "<dot><target>.pixmason-<pid>-<n>",
// or 0 when the name is not of that form (for `fileName`, when given).
long TemporaryOwner(std::string_view name, std::string_view fileName) {
  if (name.size() < 2 || name.front() != '.') return 0;
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2) return 0;
  if (!fileName.empty() && name.substr(1, mark - 1) != fileName) return 0;
  const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == numbers.size()) return 0;
  long pid = 0, serial = 0;
  const auto [pidEnd, pidError] = std::from_chars(numbers.data(), numbers.data() + dash, pid);
  const auto [serialEnd, serialError] =
      std::from_chars(numbers.data() + dash + 1, numbers.data() + numbers.size(), serial);
  if (pidError != std::errc{} || pidEnd != numbers.data() + dash || serialError != std::errc{} ||
      serialEnd != numbers.data() + numbers.size()) {
    return 0;
  }
  return pid;
}

// Opens a new temporary beside `fileName`, private until it is finished.
int CreateTemporary(int directoryFd, const std::string& fileName, std::string& tempName, mode_t createMode,
                    std::string_view suffix = "") {
  static std::atomic<unsigned long> serial{0};
  for (;;) {
    tempName = "." + fileName + std::string(kTemporaryMark) + std::to_string(getpid()) + "-" +
               std::to_string(serial.fetch_add(1)) + std::string(suffix);
    const int fd =
        openat(directoryFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

// After the last rename: the directory's new entries reach the disk. A
// directory this user may enter but not read cannot be opened to sync, and a
// few file systems cannot sync a directory at all; the rename stands there
// as it does everywhere else.
FileResult SyncDirectory(int directoryFd) {
  const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  FileResult result;
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
    result = ErrorFromErrno(errno, FileAccess::Write, "fsync", "the directory");
  }
  close(fd);
  return result;
}

bool IsDirectoryAt(int directoryFd, const std::string& name) {
  struct stat info {};
  return fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Before files are put in place together, a record of each: its new file's
// inode, whether its name held a file, its temporary and its name, a line
// each, tab-separated (no name holds a control character). A kill between
// the exchanges leaves some new files in place and old ones under their
// temporaries' names; the next clean-up puts the old ones back from it, so
// the files stay a set. The record is on the disk before the first exchange
// and removed once every file is in place.
FileResult WriteUndoRecord(std::span<StagedFile> files, int directoryFd, std::string& recordName) {
  std::string record;
  for (const StagedFile& file : files) {
    struct stat staged {
    }, old{};
    if (fstatat(directoryFd, file.TemporaryName().c_str(), &staged, AT_SYMLINK_NOFOLLOW) != 0) {
      return ErrorFromErrno(errno, FileAccess::Write, "stat", file.TemporaryName());
    }
    const bool hadFile = fstatat(directoryFd, file.FileName().c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    record += std::to_string(staged.st_ino) + (hadFile ? "\t1\t" : "\t0\t") + file.TemporaryName() + "\t" +
              file.FileName() + "\n";
  }
  const int fd = CreateTemporary(directoryFd, files.front().FileName(), recordName, kPrivateMode, kUndoSuffix);
  if (fd < 0) return ErrorFromErrno(errno, FileAccess::Write, "create a temporary file for", files.front().FileName());
  FileResult result = WriteAll(fd, record, recordName);
  if (!result && fsync(fd) != 0) result = ErrorFromErrno(errno, FileAccess::Write, "fsync", recordName);
  if (close(fd) != 0 && !result) result = ErrorFromErrno(errno, FileAccess::Write, "close", recordName);
  if (!result) result = SyncDirectory(directoryFd);
  if (result) {
    unlinkat(directoryFd, recordName.c_str(), 0);
    recordName.clear();
  }
  return result;
}

// Puts back the old files of a record left by a process that was killed
// while putting its files in place: each new file already in place changes
// places with the old one again (or, where its name held no file, leaves
// it), so the set is the old one; the new files are then under their
// temporaries' names, to be removed as any stale temporary. A file in a
// state the record does not explain is kept as "NAME~", never removed.
void RestoreFromUndoRecord(int directoryFd, const char* recordName) {
  const int fd = openat(directoryFd, recordName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat info {};
  std::string record;
  const bool usable =
      fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_size <= kLongestUndoRecord;
  if (usable) {
    record.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t got = pread(fd, record.data(), record.size(), 0);
    record.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  }
  close(fd);
  if (!usable) return;
  std::string_view rest = record;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;  // cut short before any exchange
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    std::string_view fields[4];
    for (int i = 0; i < 3; ++i) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string_view::npos) break;
      fields[i] = line.substr(0, tab);
      line.remove_prefix(tab + 1);
    }
    fields[3] = line;
    ino_t inode = 0;
    const auto [inodeEnd, inodeError] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), inode);
    const std::string temp(fields[2]), target(fields[3]);
    if (inodeError != std::errc{} || inodeEnd != fields[0].data() + fields[0].size() || CheckFileName(target) ||
        TemporaryOwner(temp, target) == 0) {
      continue;
    }
    struct stat placed {
    }, swapped{};
    const bool targetThere = fstatat(directoryFd, target.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0;
    const bool tempThere = fstatat(directoryFd, temp.c_str(), &swapped, AT_SYMLINK_NOFOLLOW) == 0;
    if (tempThere && swapped.st_ino == inode) continue;  // never put in place
    if (targetThere && placed.st_ino == inode) {
      if (tempThere && S_ISREG(swapped.st_mode)) {
        if (renameat2(directoryFd, temp.c_str(), directoryFd, target.c_str(), RENAME_EXCHANGE) == 0) continue;
      } else if (!tempThere && fields[1] == "0") {
        unlinkat(directoryFd, target.c_str(), 0);
        continue;
      } else if (!tempThere) {
        continue;  // replaced by a plain rename: there is no old file to put back
      }
    }
    if (tempThere && S_ISREG(swapped.st_mode)) {
      renameat(directoryFd, temp.c_str(), directoryFd, (target + "~").c_str());
    }
  }
  unlinkat(directoryFd, recordName, 0);
  SyncDirectory(directoryFd);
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
    case EBADF:
      message = kPathNotFound;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      message = kPermissionDenied;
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

StagedFile::~StagedFile() { Discard(); }

StagedFile::StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    directoryFd_ = std::exchange(other.directoryFd_, -1);
    fileName_ = std::move(other.fileName_);
    temporaryName_ = std::exchange(other.temporaryName_, std::string());
    placed_ = std::exchange(other.placed_, false);
    replacedOld_ = std::exchange(other.replacedOld_, false);
    undoable_ = std::exchange(other.undoable_, true);
  }
  return *this;
}

void StagedFile::Discard() {
  // Not yet placed: the temporary is the new file. Placed but not finished:
  // PutFilesInPlace has already settled it.
  if (!temporaryName_.empty() && !placed_) unlinkat(directoryFd_, temporaryName_.c_str(), 0);
  temporaryName_.clear();
}

FileResult StagedFile::Stage(const WorkingDirectory& directory, const std::string& fileName, std::string_view bytes,
                             StagedFile& staged, NewFile newFile) {
  staged = StagedFile();
  if (FileResult bad = CheckFileName(fileName)) return bad;
  const int directoryFd = directory.Fd();
  if (directoryFd < 0) return ErrorFromErrno(directory.OpenError(), FileAccess::Write, "open", directory.Path());

  // A new file is created with its mode, and the umask (or the directory's
  // default ACL) applies as to any create; nothing changes the process's
  // umask, which other threads share. A file that replaces one is private
  // until it has the old one's mode, owner, ACL and attributes.
  mode_t createMode = newFile == NewFile::Private ? kPrivateMode : kPlainCreateMode;
  std::optional<mode_t> mode;
  struct stat old {};
  const bool exists = fstatat(directoryFd, fileName.c_str(), &old, 0) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) return ErrorFromErrno(EISDIR, FileAccess::Write, "replace", fileName);
    // The rename would replace a file that the user may not write, since it
    // only needs the directory to be writable; what its mode or an ACL
    // forbids is refused as the write itself would be.
    if (faccessat(directoryFd, fileName.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
      return ErrorFromErrno(errno, FileAccess::Write, "write", fileName);
    }
    if (S_ISREG(old.st_mode)) {
      mode = old.st_mode & kPermissionBits;
      createMode = kPrivateMode;
    }
  }
  RemoveStaleTemporaries(directory, fileName);

  std::string tempName;
  const int fd = CreateTemporary(directoryFd, fileName, tempName, createMode);
  if (fd < 0) return ErrorFromErrno(errno, FileAccess::Write, "create a temporary file for", fileName);
  staged.directoryFd_ = directoryFd;
  staged.fileName_ = fileName;
  staged.temporaryName_ = tempName;

  FileResult result = WriteAll(fd, bytes, tempName);
  if (!result && exists && S_ISREG(old.st_mode)) KeepOwner(fd, old);
  // The mode is set after the owner, since a change of owner clears set-id
  // bits, and the ACL after the mode.
  if (!result && mode && fchmod(fd, *mode) != 0) result = ErrorFromErrno(errno, FileAccess::Write, "chmod", tempName);
  if (!result && mode) result = KeepAttributes(directoryFd, fileName, fd, tempName);
  // Only bytes that have reached the disk may replace the old file.
  if (!result && fsync(fd) != 0) result = ErrorFromErrno(errno, FileAccess::Write, "fsync", tempName);
  if (close(fd) != 0 && !result) result = ErrorFromErrno(errno, FileAccess::Write, "close", tempName);
  if (result) staged = StagedFile();
  return result;
}

FileResult PutFilesInPlace(std::span<StagedFile> files) {
  std::string recordName;
  if (files.size() > 1) {
    if (FileResult bad = WriteUndoRecord(files, files.front().directoryFd_, recordName)) return bad;
  }
  FileResult failure;
  std::size_t placed = 0;
  for (; placed < files.size(); ++placed) {
    StagedFile& file = files[placed];
    const int dir = file.directoryFd_;
    const char* temp = file.temporaryName_.c_str();
    const char* target = file.fileName_.c_str();
    // An exchange keeps the old file under the temporary name until every
    // file is in place, so it can be put back. A name that did not exist is
    // created without replacing one that appeared meanwhile.
    if (renameat2(dir, temp, dir, target, RENAME_EXCHANGE) == 0) {
      file.placed_ = true;
      file.replacedOld_ = true;
      // Whatever was swapped out must be a file; a directory that came into
      // the file's place since it was staged goes back.
      if (IsDirectoryAt(dir, file.temporaryName_)) {
        renameat2(dir, temp, dir, target, RENAME_EXCHANGE);
        file.placed_ = false;
        file.replacedOld_ = false;
        failure = ErrorFromErrno(EISDIR, FileAccess::Write, "replace", file.fileName_);
        break;
      }
      continue;
    }
    int renameError = errno;
    if (renameError == ENOENT) {
      if (renameat2(dir, temp, dir, target, RENAME_NOREPLACE) == 0) {
        file.placed_ = true;
        continue;
      }
      renameError = errno;
    }
    if (renameError == EINVAL || renameError == ENOSYS || renameError == ENOTSUP) {
      // A file system that cannot exchange names: a plain rename, which
      // cannot give an old file back once the next file fails.
      struct stat old {};
      const bool replacesOld = fstatat(dir, target, &old, AT_SYMLINK_NOFOLLOW) == 0;
      if (renameat(dir, temp, dir, target) == 0) {
        file.placed_ = true;
        file.undoable_ = !replacesOld;
        continue;
      }
      renameError = errno;
    }
    failure = ErrorFromErrno(renameError, FileAccess::Write, "rename over", file.fileName_);
    break;
  }
  // Every file in place: the set is the new one from here on, and the old
  // files may go.
  if (!failure && !recordName.empty()) unlinkat(files.front().directoryFd_, recordName.c_str(), 0);

  for (std::size_t i = 0; i < placed; ++i) {
    StagedFile& file = files[i];
    const int dir = file.directoryFd_;
    if (failure && file.undoable_) {
      if (file.replacedOld_) {
        renameat2(dir, file.temporaryName_.c_str(), dir, file.fileName_.c_str(), RENAME_EXCHANGE);
      } else {
        renameat(dir, file.fileName_.c_str(), dir, file.temporaryName_.c_str());
      }
      file.placed_ = false;  // the temporary holds the new file again
    } else if (file.replacedOld_) {
      unlinkat(dir, file.temporaryName_.c_str(), 0);  // the old file
    }
    if (file.placed_) file.temporaryName_.clear();
  }
  if (failure && !recordName.empty()) unlinkat(files.front().directoryFd_, recordName.c_str(), 0);
  if (failure) return failure;
  if (!files.empty()) return SyncDirectory(files.front().directoryFd_);
  return std::nullopt;
}

FileResult WriteFileSafely(const WorkingDirectory& directory, const std::string& fileName, std::string_view bytes,
                           StagedFile::NewFile newFile) {
  StagedFile staged;
  if (FileResult failure = StagedFile::Stage(directory, fileName, bytes, staged, newFile)) return failure;
  return PutFilesInPlace(std::span<StagedFile>(&staged, 1));
}

void RemoveStaleTemporaries(const WorkingDirectory& directory, const std::string& fileName) {
  if (directory.Fd() < 0) return;
  const int listFd = openat(directory.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* listing = fdopendir(listFd);
  if (listing == nullptr) {
    close(listFd);
    return;
  }
  // First the records of sets a kill interrupted, whatever file is asked
  // for, so that no old file waiting under a temporary's name is removed.
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.ends_with(kUndoSuffix)) continue;
    if (!ProcessGone(TemporaryOwner(name.substr(0, name.size() - kUndoSuffix.size()), ""))) continue;
    RestoreFromUndoRecord(directory.Fd(), entry->d_name);
  }
  rewinddir(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!ProcessGone(TemporaryOwner(entry->d_name, fileName))) continue;
    struct stat info {};
    if (fstatat(directory.Fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      unlinkat(directory.Fd(), entry->d_name, 0);
    }
  }
  closedir(listing);
}

}  // namespace pm
