#include "platform/hosts/browser_libc.h"

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

extern "C" int renameat2(int, const char*, int, const char*, unsigned int) {
  errno = ENOSYS;
  return -1;
}

// The browser's file system keeps no extended attributes: every call says
// so, as a file system without them does.
extern "C" ssize_t llistxattr(const char*, char*, std::size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" ssize_t lgetxattr(const char*, const char*, void*, std::size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" int fsetxattr(int, const char*, const void*, std::size_t, int) {
  errno = ENOTSUP;
  return -1;
}
