// The console's files on a POSIX system: descriptors, flock(2) for the locks.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/machine/file_system.h"
#include "platform/machine/file_system_native.h"

namespace con::io {
namespace {

int lastError() { return errno != 0 ? errno : EIO; }

}  // namespace

int FileSystem::checkFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return lastError();
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int FileSystem::listFolder(const std::string& path, std::vector<std::string>& names) {
    std::error_code error;
    std::filesystem::directory_iterator it(path, error), end;
    for (; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return error ? error.value() : 0;
}

// [mend: names-looked-up-first] A name spelt as on the disk costs one lstat; the folder is listed only when that fails.
int FileSystem::lookUp(const std::string& path, bool& found) {
    struct stat st {};
    found = ::lstat(path.c_str(), &st) == 0;
    return found || errno == ENOENT ? 0 : lastError();
}

int FileSystem::readFile(const std::string& path, std::string& data) {
    // [mend: files-that-are-not-files]
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat st {};
    int result = 0;
    if (::fstat(fd, &st) != 0) {
        result = lastError();
    } else if (!S_ISREG(st.st_mode)) {
        result = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    } else if (st.st_size > static_cast<off_t>(MAX_FILE_BYTES)) {
        result = ENOMEM;
    } else {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = lastError();
                break;
            }
            if (n == 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            if (data.size() > MAX_FILE_BYTES) {
                result = ENOMEM;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

int FileSystem::createTemporary(const std::string& folder, const std::string& name,
                                std::string& path, int& descriptor) {
    for (int attempt = 0;; ++attempt) {
        std::string pattern = folder;
        pattern += "/.";
        pattern += name;
        pattern += TEMPORARY_MARK;
        pattern.append(TEMPORARY_RANDOM, 'X');
        descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor < 0) return lastError();
        // The lock is held by a second descriptor of the same open file, so that it outlasts
        // the close before the rename; it goes with the process, whatever ends it.
        int lock = ::dup(descriptor);
        struct stat st {};
        bool kept = lock >= 0 && ::flock(lock, LOCK_EX) == 0 && ::fstat(lock, &st) == 0;
        // A start-up's clean-up can take a temporary in the moment before it is locked.
        if (kept && st.st_nlink == 0 && attempt < 3) {
            ::close(lock);
            ::close(descriptor);
            continue;
        }
        if (lock >= 0) held_[pattern] = lock;
        path = pattern;
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);  // as an ordinary new file, not mkstemp's 0600
        return 0;
    }
}

void FileSystem::release(const std::string& temporary) {
    auto held = held_.find(temporary);
    if (held == held_.end()) return;
    ::close(held->second);
    held_.erase(held);
}

int FileSystem::writeAll(int descriptor, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(descriptor, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastError();
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileSystem::syncFile(int descriptor) { return ::fsync(descriptor) == 0 ? 0 : lastError(); }
int FileSystem::closeFile(int descriptor) { return ::close(descriptor) == 0 ? 0 : lastError(); }
int FileSystem::renameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return lastError();
    release(from);
    return 0;
}
int FileSystem::removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return lastError();
    release(path);
    return 0;
}

// A temporary is stale when no process holds its lock: the game that made it was killed
// between making it and renaming it. Only regular files of the game's own pattern are touched.
int FileSystem::removeStaleTemporaries(const std::string& folder) {
    std::vector<std::string> names;
    if (FileSystem::listFolder(folder, names) != 0) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        if (!isTemporaryName(name)) continue;
        std::string path = folder;
        path += '/';
        path += name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 0 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

// The lock keeps other programs out; consoles of this one (runs on several threads) share it.
namespace {
std::mutex folderLocksMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<void>> folderLocks;
}  // namespace

int FileSystem::lockFolder(const std::string& path, std::shared_ptr<void>& lock) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = lastError();
        ::close(fd);
        return e;
    }
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    std::unique_lock<std::mutex> guard(folderLocksMutex);
    for (int attempt = 0;; ++attempt) {
        auto entry = folderLocks.find(key);
        if (entry != folderLocks.end()) {
            if (std::shared_ptr<void> ours = entry->second.lock()) {
                ::close(fd);
                lock = ours;
                return 0;
            }
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        int e = errno == EWOULDBLOCK ? EWOULDBLOCK : lastError();
        // This program's own lock on its way out still holds the folder for a moment.
        if (e != EWOULDBLOCK || entry == folderLocks.end() || attempt >= 1000) {
            ::close(fd);
            return e;
        }
        guard.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        guard.lock();
    }
    // Made and noted under the mutex, so that no other console of this program sees the folder
    // locked by nobody it knows.
    lock = std::shared_ptr<void>(new int(fd), [key](void* descriptor) {
        std::lock_guard<std::mutex> released(folderLocksMutex);
        auto entry = folderLocks.find(key);
        if (entry != folderLocks.end() && entry->second.expired()) folderLocks.erase(entry);
        ::close(*static_cast<int*>(descriptor));
        delete static_cast<int*>(descriptor);
    });
    folderLocks[key] = lock;
    return 0;
}

// The regular file a save of `path` replaces: the path itself, or where it is a link, the file
// the link leads to, through any chain of links.
int FileSystem::saveTarget(const std::string& path, std::string& target) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        target = path;
        return 0;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return lastError();  // ENOENT: a link to nothing; ELOOP: a loop
    target = real;
    std::free(real);
    if (::stat(target.c_str(), &st) != 0) return lastError();
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return 0;
}

int FileSystem::syncFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    int result = ::fsync(fd) == 0 ? 0 : lastError();
    ::close(fd);
    return result;
}

}  // namespace con::io
