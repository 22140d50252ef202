// The console's files on Windows: the wide API, so that any path the player has works (a user
// name with letters beyond ASCII); MoveFileExW to put a complete file in place; LockFileEx for
// the locks.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "platform/machine/file_system.h"
#include "platform/machine/file_system_native.h"
#include "platform/machine/windows_text.h"

namespace con::io {

std::wstring wideText(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), size);
    return wide;
}

std::string utf8Text(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

int errnoForWindowsError(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_NOT_READY: return ENOTDIR;
    default: return EIO;
    }
}

namespace {

int lastError() { return errnoForWindowsError(GetLastError()); }

// Where a byte-range lock is taken: far beyond any file's end, so that it never keeps the
// file's own writer out (a lock on Windows covers reads and writes of its bytes).
constexpr DWORD LOCK_OFFSET_HIGH = 0x7FFFFFF0;

bool lockHandle(HANDLE file, bool wait) {
    OVERLAPPED at{};
    at.OffsetHigh = LOCK_OFFSET_HIGH;
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return LockFileEx(file, flags, 0, 1, 0, &at) != 0;
}

// Names Windows takes for devices in every folder: "aux.txt" is the AUX device.
bool isDeviceName(std::string_view name) {
    std::string stem(name.substr(0, name.find('.')));
    for (char& c : stem)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    while (!stem.empty() && (stem.back() == ' ')) stem.pop_back();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$")
        return true;
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
        stem[3] >= '1' && stem[3] <= '9';
}

std::string lastPart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A descriptor is the C runtime's for the handle, so that the interface stays the same.
HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

}  // namespace

int FileSystem::checkFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

int FileSystem::listFolder(const std::string& path, std::vector<std::string>& names) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((wideText(path) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? 0 : errnoForWindowsError(code);
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8Text(name));
    } while (FindNextFileW(search, &found));
    const DWORD code = GetLastError();
    FindClose(search);
    return code == ERROR_NO_MORE_FILES ? 0 : errnoForWindowsError(code);
}

// Spelt exactly, as on Linux: Windows finds "continue.gme" for CONTINUE.GME, and the game's
// own matching without regard to case (in name order) is then left to choose.
int FileSystem::lookUp(const std::string& path, bool& found) {
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW(wideText(path).c_str(), &entry);
    found = false;
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
            ? 0
            : errnoForWindowsError(code);
    }
    FindClose(search);
    found = utf8Text(entry.cFileName) == lastPart(path);
    return 0;
}

int FileSystem::readFile(const std::string& path, std::string& data) {
    // A device's name opens the device (a serial port, the console): refused before it is opened.
    if (isDeviceName(lastPart(path))) return ENODEV;
    const std::wstring wide = wideText(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return EISDIR;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastError();
    int result = 0;
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        result = ENODEV;
    } else if (!GetFileSizeEx(file, &size)) {
        result = lastError();
    } else if (static_cast<unsigned long long>(size.QuadPart) > MAX_FILE_BYTES) {
        result = ENOMEM;
    } else {
        char buffer[65536];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
                result = lastError();
                break;
            }
            if (n == 0) break;
            data.append(buffer, n);
            if (data.size() > MAX_FILE_BYTES) {
                result = ENOMEM;
                break;
            }
        }
    }
    CloseHandle(file);
    return result;
}

int FileSystem::createTemporary(const std::string& folder, const std::string& name,
                                std::string& path, int& descriptor) {
    static std::mutex randomMutex;
    static std::mt19937 random(std::random_device{}() ^ GetCurrentProcessId());
    constexpr std::string_view LETTERS =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    descriptor = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder + "/." + name;
        candidate += TEMPORARY_MARK;
        {
            std::lock_guard<std::mutex> guard(randomMutex);
            for (std::size_t i = 0; i < TEMPORARY_RANDOM; ++i)
                candidate += LETTERS[random() % LETTERS.size()];
        }
        const std::wstring wide = wideText(candidate);
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return lastError();
        }
        // The lock is held by a second handle, so that it outlasts the close before the
        // rename; Windows drops it with the process, whatever ends it. It shares deleting, so
        // that the rename can take the file from under it.
        HANDLE lock = CreateFileW(wide.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (lock != INVALID_HANDLE_VALUE && lockHandle(lock, true))
            held_[candidate] = _open_osfhandle(reinterpret_cast<intptr_t>(lock), 0);
        else if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
        descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
        if (descriptor < 0) {
            CloseHandle(file);
            return EMFILE;
        }
        path = candidate;
        return 0;
    }
    return EEXIST;
}

void FileSystem::release(const std::string& temporary) {
    auto held = held_.find(temporary);
    if (held == held_.end()) return;
    _close(held->second);
    held_.erase(held);
}

int FileSystem::writeAll(int descriptor, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        if (!WriteFile(handleOf(descriptor), data.data() + done, chunk, &n, nullptr))
            return lastError();
        done += n;
    }
    return 0;
}

int FileSystem::syncFile(int descriptor) {
    return FlushFileBuffers(handleOf(descriptor)) ? 0 : lastError();
}

int FileSystem::closeFile(int descriptor) { return _close(descriptor) == 0 ? 0 : EIO; }

int FileSystem::renameFile(const std::string& from, const std::string& to) {
    if (!MoveFileExW(wideText(from).c_str(), wideText(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastError();
    release(from);
    return 0;
}

int FileSystem::removeFile(const std::string& path) {
    // The lock's handle shares deleting; the file goes once it is closed too.
    if (!DeleteFileW(wideText(path).c_str())) return lastError();
    release(path);
    return 0;
}

// The folder's entries are written by MoveFileExW's write-through already.
// A link on Windows is rare and needs rights to make: the save replaces the name itself.
int FileSystem::saveTarget(const std::string& path, std::string& target) {
    target = path;
    return 0;
}

int FileSystem::syncFolder(const std::string&) { return 0; }

// A temporary is stale when no process holds its lock: the game that made it was killed
// between making it and renaming it. Only files of the game's own pattern are touched, never a
// folder or a link.
int FileSystem::removeStaleTemporaries(const std::string& folder) {
    std::vector<std::string> names;
    if (FileSystem::listFolder(folder, names) != 0) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        if (!isTemporaryName(name)) continue;
        const std::wstring wide = wideText(folder + "/" + name);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        if (GetFileType(file) == FILE_TYPE_DISK && lockHandle(file, false)) {
            FILE_DISPOSITION_INFO dispose{};
            dispose.DeleteFile = TRUE;
            if (SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose))
                ++removed;
        }
        CloseHandle(file);
    }
    return removed;
}

// A folder cannot be locked on Windows: the lock is on a hidden file of its own in it, there
// while a game holds it. Consoles of this program (runs on several threads) share it.
namespace {
constexpr wchar_t FOLDER_LOCK_FILE[] = L"\\.glenbrassie-lock";
std::mutex folderLocksMutex;
std::map<std::pair<DWORD, ULONGLONG>, std::weak_ptr<void>> folderLocks;
}  // namespace

int FileSystem::lockFolder(const std::string& path, std::shared_ptr<void>& lock) {
    const std::wstring folder = wideText(path);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
    // Gone with its last handle, so that a game leaves nothing in the folder; one being taken
    // away refuses opening for that moment, and is tried again.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file =
            CreateFileW((folder + FOLDER_LOCK_FILE).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_ACCESS_DENIED) break;
        if (file == INVALID_HANDLE_VALUE) Sleep(1);
    }
    if (file == INVALID_HANDLE_VALUE) return lastError();
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        const int e = lastError();
        CloseHandle(file);
        return e;
    }
    const auto key =
        std::make_pair(information.dwVolumeSerialNumber,
                       ULONGLONG{information.nFileIndexHigh} << 32 | information.nFileIndexLow);
    std::unique_lock<std::mutex> guard(folderLocksMutex);
    for (int attempt = 0;; ++attempt) {
        auto entry = folderLocks.find(key);
        if (entry != folderLocks.end()) {
            if (std::shared_ptr<void> ours = entry->second.lock()) {
                CloseHandle(file);
                lock = ours;
                return 0;
            }
        }
        if (lockHandle(file, false)) break;
        const DWORD code = GetLastError();
        const bool held = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING;
        // This program's own lock on its way out still holds the folder for a moment.
        if (!held || entry == folderLocks.end() || attempt >= 1000) {
            CloseHandle(file);
            return held ? EWOULDBLOCK : errnoForWindowsError(code);
        }
        guard.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        guard.lock();
    }
    lock = std::shared_ptr<void>(file, [key](void* handle) {
        std::lock_guard<std::mutex> released(folderLocksMutex);
        auto entry = folderLocks.find(key);
        if (entry != folderLocks.end() && entry->second.expired()) folderLocks.erase(entry);
        CloseHandle(static_cast<HANDLE>(handle));
    });
    folderLocks[key] = lock;
    return 0;
}

}  // namespace con::io
