// The course tool's files on Windows: the wide API, with the same messages as on Linux.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include "course_files.h"
#include "platform/machine/windows_text.h"

namespace course {

namespace fs = std::filesystem;

namespace {

// The Windows code is turned into an errno value first, so that strerror can word it as the POSIX
// file does.
std::string why(DWORD code) { return std::strerror(con::io::errnoForWindowsError(code)); }

}  // namespace

// Refuses in stages: by attributes, by handle type, by stated size, and at last by the bytes
// really read. Each refusal leaves its words in `problem`.
FileRead readRegularFile(const fs::path& path, std::size_t limit) {
    FileRead file;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        file.problem = "cannot be read (" + why(GetLastError()) + ")";
        return file;
    }
    file.exists = true;
    // Tested before the open, because CreateFileW does not open a folder with these flags and its
    // error would not say that a folder was the cause.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        file.problem = "is a folder, not a file";
        return file;
    }
    // Sharing for reading, writing and deleting lets the open succeed while another program has
    // the file open.
    HANDLE in = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        file.problem = "cannot be read (" + why(GetLastError()) + ")";
        return file;
    }
    LARGE_INTEGER size{};
    if (GetFileType(in) != FILE_TYPE_DISK) {
        file.problem = "is not a regular file";
    } else if (!GetFileSizeEx(in, &size)) {
        file.problem = "cannot be read (" + why(GetLastError()) + ")";
    } else if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        file.problem = "is " + std::to_string(size.QuadPart) + " bytes, more than the " +
            std::to_string(limit) + " the tool reads";
    } else {
        char buffer[65536];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(in, buffer, sizeof buffer, &n, nullptr)) {
                file.problem = "cannot be read (" + why(GetLastError()) + ")";
                break;
            }
            if (n == 0) break;
            file.bytes.append(buffer, n);
            // Others may write to the file while it is read, so it can outgrow the size taken
            // above. The running total is therefore checked after each block.
            if (file.bytes.size() > limit) {
                file.problem =
                    "is more than the " + std::to_string(limit) + " bytes the tool reads";
                break;
            }
        }
    }
    CloseHandle(in);
    // A read that failed or ran over the limit drops its partial bytes, so a caller finds either
    // the whole file or a problem.
    if (!file.problem.empty()) file.bytes.clear();
    return file;
}

bool isRegularFile(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A name that is not there passes, since there is nothing to replace.
void refuseNonRegularTarget(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::runtime_error(path.string() + ": is not a regular file");
}

// A complete new file beside the old one, then moved over it.
void replaceFileIn(const fs::path& folder, const std::string& name, const std::string& bytes) {
    // The name is taken as UTF-8; a plain std::string would be converted to a path by the system's
    // code page.
    const fs::path target = folder / fs::u8path(name);
    refuseNonRegularTarget(target);
    static std::mt19937 random(std::random_device{}() ^ GetCurrentProcessId());
    HANDLE out = INVALID_HANDLE_VALUE;
    fs::path temporary;
    DWORD code = 0;
    // CREATE_NEW fails on a name already in use, so no existing file is opened or cut short. Only
    // that failure tries another number; other errors end the loop at once.
    for (int attempt = 0; attempt < 100 && out == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder / fs::u8path("." + name + "." + std::to_string(random() % 1000000));
        out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        code = out == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (code != ERROR_FILE_EXISTS) break;
    }
    if (out == INVALID_HANDLE_VALUE)
        throw std::runtime_error(target.string() + ": cannot be written (" + why(code) + ")");
    DWORD written = 0;
    if (!WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(out))
        code = GetLastError();
    // The handle was opened without sharing, so it must be closed before the file can be moved or
    // deleted.
    CloseHandle(out);
    if (code == 0 &&
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        code = GetLastError();
    // `code` was saved before the clean-up, so the message tells the first failure and not the
    // result of DeleteFileW.
    if (code != 0) {
        DeleteFileW(temporary.c_str());
        throw std::runtime_error(target.string() + ": cannot be written (" + why(code) + ")");
    }
}

}  // namespace course
