// The course tool's files; reading and replacing them on the system are in
// course_files_posix.cpp and course_files_win32.cpp.
#include "course_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/error.h"

namespace course {

namespace fs = std::filesystem;

fs::path fileInFolder(const fs::path& folder, const std::string& name) {
    const auto lower = [](std::string t) {
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return t;
    };
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder / name, error))) return folder / name;
    std::string best;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string n = it->path().filename().string();
        if (lower(n) == lower(name) && (best.empty() || n < best)) best = n;
    }
    return folder / (best.empty() ? name : best);
}

namespace {
std::string escapedWhere(const std::string& text, bool beyondAscii) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || (beyondAscii && (u > 0x7F || c == '\\'))) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

// The console's own escaping, so that the game and the tool write a byte the same way.
std::string escaped(const std::string& text) { return con::printableText(text); }
std::string controlsEscaped(const std::string& text) { return escapedWhere(text, false); }

}  // namespace course
