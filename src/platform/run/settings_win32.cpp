// The player's places and the settings file's writing on Windows: the known folders (the
// roaming application data, the pictures), and a complete new file moved over the old one.
#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/machine/windows_text.h"
#include "platform/run/settings.h"
#include "platform/run/settings_native.h"

namespace con {

namespace fs = std::filesystem;

namespace {

std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string found;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
        found = io::utf8Text(path);
    CoTaskMemFree(path);
    for (char& c : found)
        if (c == '\\') c = '/';  // the game joins paths with '/', which Windows takes too
    return found;
}

}  // namespace

// The settings go in %APPDATA%\glenbrassie (the same folder as the player's files, Windows
// taking names in any case), the screenshots in the Pictures folder's Glenbrassie.
PlayerPlaces playerPlacesFromEnvironment() {
    PlayerPlaces p;
    p.home = knownFolder(FOLDERID_Profile);
    p.configHome = knownFolder(FOLDERID_RoamingAppData);
    p.dataHome = p.configHome;
    p.picturesDir = knownFolder(FOLDERID_Pictures);
    return p;
}

int replaceSettingsFile(const fs::path& file, const std::string& text) {
    const std::wstring target = file.wstring();
    const std::wstring temporary = target + L".new-" + std::to_wstring(GetCurrentProcessId());
    HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return io::errnoForWindowsError(GetLastError());
    DWORD written = 0;
    int saved = 0;
    if (!WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size() || !FlushFileBuffers(out))
        saved = io::errnoForWindowsError(GetLastError());
    CloseHandle(out);
    if (saved == 0 &&
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        saved = io::errnoForWindowsError(GetLastError());
    if (saved != 0) DeleteFileW(temporary.c_str());
    return saved;
}

}  // namespace con
