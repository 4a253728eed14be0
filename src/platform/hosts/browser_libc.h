// What emscripten's C library lacks of Linux's, for the program's own code
// to build unchanged: renameat2, which the safe file writer tries first and
// falls back from when the file system cannot exchange names (ENOSYS), as
// emscripten's cannot; and the extended attributes a save carries over
// (llistxattr, lgetxattr, fsetxattr: declared by emscripten, defined in
// browser_libc.cpp as a file system that keeps none, ENOTSUP). The browser build includes this header in every file
// (-include); nothing includes it by name.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

// Always fails with ENOSYS.
int renameat2(int oldDirectory, const char* oldPath, int newDirectory, const char* newPath, unsigned int flags);

#ifdef __cplusplus
}
#endif
