// Writing a whole file so that a failure loses nothing: the bytes go to a
// temporary file beside the target, which replaces the target only once every
// byte is written and flushed. The ".img" and ".bas" writers share it, and
// both readers and writers share its mapping of system errors to the
// messages the user sees.
#pragma once

#include <string>
#include <string_view>

#include "files/formats/file_error.h"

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
// error. Mapping (DOS had no permissions, so the nearest of its messages):
//   ENOSPC, EDQUOT, EFBIG         "Disk full"
//   ENOENT                        "Path not found" (Write), "File not found" (Read)
//   ENOTDIR                       "Path not found"
//   EACCES, EPERM, EROFS, ETXTBSY "Path not found": the directory or file
//                                 cannot be used, as for a missing path
//   EISDIR                        "Bad file mode": a directory stands where
//                                 the file should be
//   ENAMETOOLONG, EINVAL, EILSEQ  "Bad file name"
//   anything else                 "Disk full" (Write), "Bad file mode" (Read)
FileError FileErrorFromErrno(int errnoValue, FileAccess access, std::string detail);

// Replaces (or creates) `fileName` in the current directory with exactly
// `bytes`. The temporary file is ".<fileName>.XXXXXX" in the same directory,
// hidden from the load list; it is removed on every failure, so a failed
// write leaves the directory exactly as it was. A new file gets the
// permissions a plain create would give (0666 less the umask); a replaced
// regular file keeps its permission bits.
FileResult WriteFileSafely(const std::string& fileName, std::string_view bytes);

}  // namespace pm
