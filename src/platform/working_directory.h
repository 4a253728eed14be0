// The emulated PC's current directory: a directory descriptor opened once,
// so that every file the editor lists, reads or writes is found relative to
// it (openat, fdopendir) and never through the process's own current
// directory. Two machines in one process can so work in two directories.
#pragma once

#include <string>

namespace pm {

class WorkingDirectory {
 public:
  // Opens `path` (O_PATH, so a directory the user may enter but not list
  // still opens). A directory that cannot be opened gives a WorkingDirectory
  // whose Fd() is -1: every file operation in it then fails as in a missing
  // directory, and OpenError() says why.
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  int Fd() const { return fd_; }
  // The absolute path the directory had when it was opened (the path as
  // given when it could not be resolved). It names the directory for the
  // user; files are never opened through it.
  const std::string& Path() const { return path_; }
  // The errno of a failed open; 0 when the directory is open.
  int OpenError() const { return openError_; }

 private:
  int fd_ = -1;
  int openError_ = 0;
  std::string path_;
};

}  // namespace pm
