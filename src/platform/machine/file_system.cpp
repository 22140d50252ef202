// The console's drives and files on the operating system: names resolved on a drive folder,
// whole files read, and files replaced only when the new one is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/backend.h"
#include "platform/machine/file_system.h"

namespace con {
namespace io {
namespace {

// Leaves room for the temporary file's name (a dot, the name, seven more) within the system's 255.
constexpr std::size_t MAX_NAME = 240;
constexpr off_t MAX_FILE_BYTES = 64 << 20;  // far beyond any game file; refuses a runaway read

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

int FileSystem::readFile(const std::string& path, std::string& data) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat st {};
    int result = 0;
    if (::fstat(fd, &st) != 0) {
        result = lastError();
    } else if (S_ISDIR(st.st_mode)) {
        result = EISDIR;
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
    std::string pattern = folder + "/." + name + ".XXXXXX";
    descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return lastError();
    path = pattern;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);  // as an ordinary new file, not mkstemp's 0600
    return 0;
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
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
}
int FileSystem::removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : lastError();
}

int FileSystem::syncFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    int result = ::fsync(fd) == 0 ? 0 : lastError();
    ::close(fd);
    return result;
}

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
    std::vector<std::string> names;
    if (int e = fs.listFolder(place.folder, names))
        throw ConsoleError(e == ENOENT || e == ENOTDIR ? DISK_NOT_READY : errorNumberFor(e), given);
    // The exact spelling first; otherwise the first match in name order, so the choice is stable.
    std::sort(names.begin(), names.end());
    auto exact = std::find(names.begin(), names.end(), file);
    auto match = exact != names.end()
        ? exact
        : std::find_if(names.begin(), names.end(),
                       [&](const std::string& n) { return sameIgnoringCase(n, file); });
    place.exists = match != names.end();
    place.path = place.folder + "/" + (place.exists ? *match : std::string(file));
    return place;
}

std::string readWholeFile(std::string_view name) {
    FilePlace place = resolveFileName(currentConsole(), name);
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
