// The messages the user sees for system errors, including those a test
// cannot bring about for real (a full disk, a read-only mount, a quota).
#include <cerrno>

#include "files/formats/safe_file_write.h"
#include "gtest/gtest.h"
#include "platform/fatal_error.h"

namespace pm {
namespace {

TEST(SafeFileWrite, SystemErrorsReadAsTheSystemsOwnMessages) {
  struct Case {
    int errnoValue;
    const char* onWrite;
    const char* onRead;
  };
  const Case cases[] = {
      {ENOSPC, kDiskFull, kDiskFull},
      {EDQUOT, kDiskFull, kDiskFull},
      {EFBIG, kDiskFull, kDiskFull},
      {ENOENT, kPathNotFound, kFileNotFound},
      {ENOTDIR, kPathNotFound, kPathNotFound},
      {EACCES, kPermissionDenied, kPermissionDenied},
      {EPERM, kPermissionDenied, kPermissionDenied},
      {EROFS, kPermissionDenied, kPermissionDenied},
      {EISDIR, kBadFileMode, kBadFileMode},
      {ENAMETOOLONG, kBadFileName, kBadFileName},
      {EIO, kDiskFull, kBadFileMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errnoValue);
    const FileError onWrite = FileErrorFromErrno(c.errnoValue, FileAccess::Write, "what happened");
    EXPECT_EQ(onWrite.message, c.onWrite);
    EXPECT_EQ(onWrite.detail, "what happened");
    EXPECT_EQ(FileErrorFromErrno(c.errnoValue, FileAccess::Read, "").message, c.onRead);
  }
}

TEST(SafeFileWrite, UsableNames) {
  for (const char* name : {"CAT.img", "x", "A B.bas", "name.with.dots.img", "-.img", "\xE9t\xE9.img"}) {
    EXPECT_FALSE(CheckFileName(name)) << name;
  }
}

}  // namespace
}  // namespace pm
