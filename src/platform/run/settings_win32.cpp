// The player's places and the settings file's writing on Windows: the known folders (the
// roaming application data, the pictures), and a complete new file moved over the old one.
#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/machine/windows_text.h"
#include "platform/run/settings.h"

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

}  // namespace con
