// The console's drives and files on the operating system: names resolved on a drive folder,
// whole files read, and files replaced only when the new one is complete.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/console_state.h"
#include "platform/machine/file_system.h"

namespace con {
namespace io {
namespace {

// Leaves room for the temporary file's name (a dot, the name, twenty more) within the system's
// 255.
constexpr std::size_t MAX_NAME = 230;
// The launcher names its temporaries the same way. A mark no person would type: ".glen-" alone
// took a player's ".notes.glen-backup" for one.
// [mend: temporaries-of-killed-games] The mark no name a person would choose holds; a temporary is locked while written.
constexpr std::string_view TEMPORARY_MARK = ".glen-partial-";
constexpr std::size_t TEMPORARY_RANDOM = 6;  // mkostemp's XXXXXX
constexpr off_t MAX_FILE_BYTES = 64 << 20;   // far beyond any game file; refuses a runaway read

FileSystem realFileSystem;
FileSystem* installed = nullptr;

int lastError() { return errno != 0 ? errno : EIO; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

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
    } else if (st.st_size > MAX_FILE_BYTES) {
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
            if (data.size() > static_cast<std::size_t>(MAX_FILE_BYTES)) {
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

int FileSystem::syncFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    int result = ::fsync(fd) == 0 ? 0 : lastError();
    ::close(fd);
    return result;
}

bool isTemporaryName(std::string_view name) {
    const std::size_t tail = TEMPORARY_MARK.size() + TEMPORARY_RANDOM;
    if (name.size() < 2 + tail || name.front() != '.') return false;
    const std::string_view random = name.substr(name.size() - TEMPORARY_RANDOM);
    return name.substr(name.size() - tail, TEMPORARY_MARK.size()) == TEMPORARY_MARK &&
        isGoodFileName(name.substr(1, name.size() - 1 - tail)) &&
        std::all_of(random.begin(), random.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

void removeStaleTemporaries(const Console& console) {
    std::vector<std::string> folders = {console.homeFolder.empty() ? "." : console.homeFolder};
    for (const auto& [letter, folder] : console.drives)
        if (!folder.empty()) folders.push_back(folder);
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) fileSystem().removeStaleTemporaries(folder);
}

FolderInUse::FolderInUse(const std::string& folder)
    : std::runtime_error("another game of Glenbrassie is playing on the folder " + folder +
                         "; only one game at a time can keep its files there") {}

FileSystem& fileSystem() { return installed ? *installed : realFileSystem; }
void setFileSystem(FileSystem* layer) { installed = layer; }

int errorNumberFor(int e) {
    switch (e) {
    case ENOENT: return FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return PERMISSION_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DISK_FULL;
    case ENAMETOOLONG: return BAD_FILE_NAME;
    case ENOTDIR: return DISK_NOT_READY;
    default: return DEVICE_IO_ERROR;
    }
}

// Names as such a disk takes them: letters, digits, the marks below and dots, not first, no
// "..". No separators, drive marks, wildcards, quotes, blanks or control characters, so a name
// can never reach outside its folder. Longer names than 8.3 are allowed.
bool isGoodFileName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME || name.front() == '.' ||
        name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
            std::strchr("!#$%&'()-@^_`{}~.", c) != nullptr;
    });
}

FilePlace resolveFileName(const Console& console, std::string_view name) {
    const std::string given(name);
    FilePlace place;
    std::string_view file = name;
    if (name.size() >= 2 && name[1] == ':') {
        char letter = lowerAscii(name[0]);
        if (letter < 'a' || letter > 'z') throw ConsoleError(BAD_FILE_NAME, given);
        auto drive = console.drives.find(letter);
        if (letter > 'd' || drive == console.drives.end() || drive->second.empty())
            throw ConsoleError(DISK_NOT_READY, given);
        place.folder = drive->second;
        file = name.substr(2);
    } else {
        place.folder = console.homeFolder.empty() ? "." : console.homeFolder;
    }
    if (!isGoodFileName(file)) throw ConsoleError(BAD_FILE_NAME, given);

    FileSystem& fs = fileSystem();
    if (int e = fs.checkFolder(place.folder))
        throw ConsoleError(e == EACCES || e == EPERM ? PERMISSION_DENIED : DISK_NOT_READY, given);
    // The exact spelling first, looked up directly: a folder of many files is listed only for
    // a name spelt otherwise (or not there).
    bool found = false;
    if (fs.lookUp(place.folder + "/" + std::string(file), found) == 0 && found) {
        place.exists = true;
        place.path = place.folder + "/" + std::string(file);
        return place;
    }
    std::vector<std::string> names;
    if (int e = fs.listFolder(place.folder, names))
        throw ConsoleError(e == ENOENT || e == ENOTDIR ? DISK_NOT_READY : errorNumberFor(e), given);
    // Otherwise the first match in name order, so the choice is stable.
    const std::string* match = nullptr;
    for (const std::string& n : names) {
        if (n == file) {
            match = &n;
            break;
        }
        if (sameIgnoringCase(n, file) && (!match || n < *match)) match = &n;
    }
    place.exists = match != nullptr;
    place.path = place.folder + "/" + (place.exists ? *match : std::string(file));
    return place;
}

namespace {

// The home folder is the player's: one game at a time keeps hold.dat and the club values
// there. It is claimed at its first file, so a run that reads none claims nothing.
// [mend: one-game-per-home-folder] The home folder is claimed at its first file and held until the run ends.
void claimHomeFolder(Console& console, const FilePlace& place, bool home) {
    if (!home || !console.claimsHome || console.homeLock) return;
    int e = fileSystem().lockFolder(place.folder, console.homeLock);
    if (e == EWOULDBLOCK) throw FolderInUse(place.folder);
    // Any other failure (a file system without locks) leaves the folder unclaimed.
}

bool isHomeName(std::string_view name) { return !(name.size() >= 2 && name[1] == ':'); }

}  // namespace

std::string readWholeFile(std::string_view name) {
    FilePlace place = resolveFileName(currentConsole(), name);
    claimHomeFolder(currentConsole(), place, isHomeName(name));
    if (!place.exists) throw ConsoleError(FILE_NOT_FOUND, std::string(name));
    std::string data;
    if (int e = fileSystem().readFile(place.path, data))
        throw ConsoleError(errorNumberFor(e), std::string(name));
    return data;
}

// The new file takes the old one's place only once it is complete and on the disk; a failure
// on the way leaves the old file as it was and removes the temporary one.
void replaceWholeFile(std::string_view name, const std::string& data) {
    FilePlace place = resolveFileName(currentConsole(), name);
    claimHomeFolder(currentConsole(), place, isHomeName(name));
    FileSystem& fs = fileSystem();
    std::string base = place.path.substr(place.folder.size() + 1);
    std::string temporary;
    int descriptor = -1;
    int e = fs.createTemporary(place.folder, base, temporary, descriptor);
    if (e == 0) e = fs.writeAll(descriptor, data);
    if (e == 0) e = fs.syncFile(descriptor);
    if (descriptor >= 0) {
        int closed = fs.closeFile(descriptor);
        if (e == 0) e = closed;
    }
    if (e == 0) e = fs.renameFile(temporary, place.path);
    if (e != 0) {
        if (!temporary.empty()) fs.removeFile(temporary);
        throw ConsoleError(errorNumberFor(e), std::string(name));
    }
    fs.syncFolder(place.folder);  // the file is in place already; this only hastens the disk
}

}  // namespace io

}  // namespace con
