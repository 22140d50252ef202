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
#include "platform/run/settings_native.h"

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
    p.dataHome = absoluteOr(environment("XDG_DATA_HOME"), p.home + "/.local/share");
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

int replaceSettingsFile(const fs::path& file, const std::string& text) {
    fs::path temporary = file;
    temporary += ".new-" + std::to_string(getpid());
    int saved = 0;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        saved = errno;
    } else {
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0 && saved == 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                saved = n < 0 ? errno : EIO;
                break;
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        if (saved == 0 && ::fsync(fd) != 0) saved = errno;
        if (::close(fd) != 0 && saved == 0) saved = errno;
        if (saved == 0 && std::rename(temporary.c_str(), file.c_str()) != 0) saved = errno;
        if (saved != 0) ::unlink(temporary.c_str());
    }
    return saved;
}

}  // namespace con
