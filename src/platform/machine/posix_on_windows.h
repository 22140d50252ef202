// The few POSIX calls the run's snapshots and the course tool use, as MinGW's C runtime has
// them on Windows; the build for Windows puts this before every source file. The console's own
// files go through file_system_win32.cpp instead, on the wide API.
#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <direct.h>
#include <cstdlib>
#include <cstring>

// Descriptors are never inherited by programs the game starts (it starts none), open never
// waits for a FIFO (Windows files have no such kind), and there are no links to refuse here.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif

// std::system gives the command's exit code itself on Windows.
#ifndef WIFEXITED
#define WIFEXITED(status) ((status) != -1)
#define WEXITSTATUS(status) (status)
#endif

inline int fsync(int descriptor) { return _commit(descriptor); }
// Windows files have no permission bits to set.
inline int fchmod(int, int) { return 0; }
inline int lstat(const char* path, struct stat* st) { return stat(path, st); }
inline int mkostemp(char* pattern, int) { return mkstemp(pattern); }
inline char* mkdtemp(char* pattern) {
    if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0 || _mkdir(pattern) != 0) return nullptr;
    return pattern;
}
#endif
