// The console's drives and files on the operating system: names resolved on a drive folder,
// whole files read, and files replaced only when the new one is complete. The operations on the
// system's files are in file_system_posix.cpp and file_system_win32.cpp, one for each system.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/console_state.h"
#include "platform/machine/file_system.h"
#include "platform/machine/file_system_native.h"

namespace con {
namespace io {
namespace {

FileSystem realFileSystem;
FileSystem* installed = nullptr;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    const std::size_t tail = TEMPORARY_MARK.size() + TEMPORARY_RANDOM;
    if (name.size() < 2 + tail || name.front() != '.') return false;
    const std::string_view random = name.substr(name.size() - TEMPORARY_RANDOM);
    // The name is a game file's, or a dotfile's of the data folder's layout (".shipped").
    std::string_view of = name.substr(1, name.size() - 1 - tail);
    if (of.size() > 1 && of.front() == '.') of.remove_prefix(1);
    return name.substr(name.size() - tail, TEMPORARY_MARK.size()) == TEMPORARY_MARK &&
        isGoodFileName(of) && std::all_of(random.begin(), random.end(), [](char c) {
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
#ifdef EDQUOT
    case EDQUOT:
#endif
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
int replaceFile(const std::string& path, const std::string& data, Links links) {
    std::string target = path;
    if (links == Links::Follow) {
        if (const int e = fileSystem().saveTarget(path, target)) return e;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    FileSystem& fs = fileSystem();
    std::string temporary;
    int descriptor = -1;
    int e = fs.createTemporary(folder, base, temporary, descriptor);
    if (e == 0) e = fs.writeAll(descriptor, data);
    if (e == 0) e = fs.syncFile(descriptor);
    if (descriptor >= 0) {
        const int closed = fs.closeFile(descriptor);
        if (e == 0) e = closed;
    }
    if (e == 0) e = fs.renameFile(temporary, target);
    if (e != 0) {
        if (!temporary.empty()) fs.removeFile(temporary);
        return e;
    }
    fs.syncFolder(folder);  // the file is in place already; this only hastens the disk
    return 0;
}

// [mend: players-links] A file a game saves is the player's: where the player made it a link (a dotfile manager,
// a sync folder), the link stays and the file it leads to takes the new contents.
void replaceWholeFile(std::string_view name, const std::string& data) {
    FilePlace place = resolveFileName(currentConsole(), name);
    claimHomeFolder(currentConsole(), place, isHomeName(name));
    // Only a game's run (the one console that claims its home) saves the player's files; the
    // course tool's consoles write a course, whose files are replaced, never followed.
    const Links links = currentConsole().claimsHome ? Links::Follow : Links::Replace;
    if (const int e = replaceFile(place.path, data, links))
        throw ConsoleError(errorNumberFor(e), std::string(name));
}

}  // namespace io

}  // namespace con
