// The player's places and the settings file's writing on a POSIX system.
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/run/settings.h"

namespace con {

namespace fs = std::filesystem;

namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t MAX_SETTINGS_BYTES = 64 * 1024;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The XDG base folders must be absolute; a relative one is ignored, as the standard says.
std::string absoluteOr(const std::string& value, const std::string& fallback) {
    return !value.empty() && value[0] == '/' ? value : fallback;
}

}  // namespace

PlayerPlaces playerPlacesFromEnvironment() {
    PlayerPlaces p;
    p.home = environment("HOME");
    if (p.home.empty()) {
        // A session without HOME still has a home folder in the password database.
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) p.home = user->pw_dir;
    }
    p.configHome = absoluteOr(environment("XDG_CONFIG_HOME"), p.home + "/.config");
    // No home folder, or a relative one, gives no data folder rather than one in "/".
    p.dataHome = absoluteOr(environment("XDG_DATA_HOME"),
                            absoluteOr(p.home, "").empty() ? "" : p.home + "/.local/share");
    p.picturesDir = environment("XDG_PICTURES_DIR");
    if (p.picturesDir.rfind("$HOME", 0) == 0) p.picturesDir = p.home + p.picturesDir.substr(5);
    if (p.picturesDir.empty()) {
        std::ifstream in(fs::path(p.configHome) / "user-dirs.dirs", std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        p.picturesDir = picturesDirFromUserDirs(text.str().substr(0, MAX_SETTINGS_BYTES), p.home);
    }
    return p;
}

}  // namespace con
