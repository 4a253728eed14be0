// Writing whole files so that a failure loses nothing: the bytes go to a
// temporary file beside the target, which replaces the target only once every
// byte is written and flushed, and the directory is flushed after. Several
// files can be put in place together, all or none. It is the program's one
// safe writer: the editor's saves, the converter's outputs, the palette files
// and the recovery copies all write through it, and readers and writers share
// its mapping of system errors to the messages the user sees. Every name is
// relative to a WorkingDirectory (the editor's, or the directory of a path).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "platform/working_directory.h"

namespace pm {

// Whether a failure happened while writing a file or while reading one: some
// system errors read differently for the user (a missing entry is a missing
// directory when writing, a missing file when reading).
enum class FileAccess { Write, Read };

// The names that may be written or read: files live in the current directory
// only, so a name is refused ("Bad file name") when it is empty, starts with
// '.' (a hidden file the load list never shows, which is also what an empty
// typed name plus ".img" would give, and what "." and ".." are), or holds a
// '/' (which would reach outside the current directory) or a control
// character (0..31, NUL included). Empty result when the name is usable.
FileResult CheckFileName(std::string_view fileName);

// The message for a system error number. `detail` is kept for standard
// error. Mapping (DOS had no permissions; QuickBASIC's own message for a file
// it may not use is "Permission denied"):
//   ENOSPC, EDQUOT, EFBIG          "Disk full"
//   ENOENT                         "Path not found" (Write), "File not found" (Read)
//   ENOTDIR, EBADF                 "Path not found" (EBADF: a directory that
//                                  could not be opened at all)
//   EACCES, EPERM, EROFS, ETXTBSY  "Permission denied"
//   EISDIR                         "Bad file mode": a directory stands where
//                                  the file should be
//   ENAMETOOLONG, EINVAL, EILSEQ   "Bad file name"
//   anything else                  "Disk full" (Write), "Bad file mode" (Read)
FileError FileErrorFromErrno(int errnoValue, FileAccess access, std::string detail);

// A file written completely to a temporary file beside its target and not
// yet put in its place. The temporary is ".<fileName>.pixmason-<pid>-<n>",
// hidden from the load list and marked with the process that wrote it, so a
// later run can tell one left by a killed process (RemoveStaleTemporaries).
// The destructor removes the temporary unless it was put in place.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Refuses a name CheckFileName refuses, an existing target that is a
  // directory ("Bad file mode") or that the user may not write ("Permission
  // denied": its mode or an ACL forbid it, checked as the effective user),
  // before anything is written. Removes stale temporaries of the same name,
  // then writes and fsyncs `bytes`. The new file will have the mode of the
  // file it replaces, its ACL and user.* extended attributes (where the file
  // system keeps them), and its owner and group where the process may set
  // them; a new file gets 0666 less the umask (or the directory's default
  // ACL), as a plain create would, without the umask ever being changed.
  // A `Private` new file gets 0600 instead, for what only its owner may read.
  enum class NewFile { Plain, Private };
  static FileResult Stage(const WorkingDirectory& directory, const std::string& fileName, std::string_view bytes,
                          StagedFile& staged, NewFile newFile = NewFile::Plain);

  const std::string& FileName() const { return fileName_; }
  const std::string& TemporaryName() const { return temporaryName_; }

 private:
  friend FileResult PutFilesInPlace(std::span<StagedFile> files);
  void Discard();

  int directoryFd_ = -1;
  std::string fileName_;
  std::string temporaryName_;
  // Set while the file is in its place and the old one (if any) waits under
  // the temporary name, to be removed or, on undo, put back.
  bool placed_ = false;
  bool replacedOld_ = false;
  bool undoable_ = true;
};

// Puts every staged file in its place, in order, or none of them: when one
// cannot be put in place, those already placed are undone (the old file
// back under its name, a new name removed again). On success the directory
// is fsynced, so the new names are on the disk before the caller says the
// save is complete. All the files must be staged in one directory.
FileResult PutFilesInPlace(std::span<StagedFile> files);

// Stage and PutFilesInPlace for one file.
FileResult WriteFileSafely(const WorkingDirectory& directory, const std::string& fileName, std::string_view bytes,
                           StagedFile::NewFile newFile = StagedFile::NewFile::Plain);

// Removes the temporaries in `directory` that StagedFile left behind in a
// process that no longer runs (killed during a save). Only names of exactly
// the temporaries' form are looked at, and only regular files are removed.
// With a non-empty `fileName`, only that file's temporaries. Files that such
// a process was putting in place together are first put back as they were
// before (PutFilesInPlace keeps a record of them until all are in place), so
// an old file waiting under a temporary's name is never removed.
void RemoveStaleTemporaries(const WorkingDirectory& directory, const std::string& fileName = "");

}  // namespace pm
