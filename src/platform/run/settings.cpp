/*
 * Turns the window settings into text and back, keeps them in one file, and works out where
 * screenshots go. SettingsFile::load passes the file's bytes to parseSettings and remembers the
 * outcome in stored_, known_ and unreadable_, which save consults before it lets write replace the
 * file. Call load before save: a fresh object knows nothing of the file and would write over it.
 * parseSettings and settingsText must agree on names and spellings, so a new setting has to be
 * added to both.
 */
#include "platform/run/settings.h"

#include "platform/error.h"
#include "platform/machine/file_system.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace con {

namespace fs = std::filesystem;

namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t MAX_SETTINGS_BYTES = 64 * 1024;

// '\r' counts as blank because load opens the file in binary mode, where a CRLF line still ends in
// '\r' after getline.
std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    // An all-blank text has to leave here: substr with npos as its start would throw.
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string lower(std::string text) {
    // The cast matters for bytes above 127: tolower is undefined for a negative char other than
    // EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Text from the file as it may be shown on a terminal: escaped as every message is, not too long.
std::string shown(std::string_view text) { return printableText(quotedText(text)); }

// Returns false and leaves `out` as it was for any other word, an empty value included.
bool parseYesNo(const std::string& value, bool& out) {
    const std::string v = lower(value);
    if (v == "yes" || v == "true" || v == "on") {
        out = true;
        return true;
    }
    if (v == "no" || v == "false" || v == "off") {
        out = false;
        return true;
    }
    return false;
}

bool parseSide(const std::string& text, int low, int& out) {
    // At most five digits get through, so stoi sees no more than 99999 and cannot overflow or
    // throw. Signs, spaces and an empty side are refused here too.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::stoi(text);
    if (n < low || n > MAX_WINDOW_SIDE) return false;
    out = n;
    return true;
}

bool parseSize(const std::string& value, int& width, int& height) {
    // Lowering keeps every byte in its place, so the index found in the copy also fits `value`.
    // "960 X 720" splits into "960 " and " 720", which are trimmed; "960x720x2" fails because its
    // second part, "720x2", is not all digits.
    const auto x = lower(value).find('x');
    if (x == std::string::npos) return false;
    return parseSide(trim(value.substr(0, x)), MIN_WINDOW_WIDTH, width) &&
        parseSide(trim(value.substr(x + 1)), MIN_WINDOW_HEIGHT, height);
}

const char* yesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

std::string picturesDirFromUserDirs(std::string_view text, const std::string& home) {
    std::string found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        line = trim(line);
        constexpr std::string_view KEY = "XDG_PICTURES_DIR=";
        // The key must open the line and include its '=', so a line commented out with '#' does
        // not match.
        if (line.rfind(KEY, 0) != 0) continue;
        std::string value = line.substr(KEY.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string path;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;  // the file's shell quoting
            path += value[i];
        }
        if (path.rfind("$HOME", 0) == 0)
            path.replace(0, 5, home);
        else if (path.empty() || path[0] != '/')
            continue;  // only $HOME/... and absolute paths are allowed there
        found = path;
    }
    // xdg-user-dirs marks a folder the player does not want by pointing it at the home folder.
    std::error_code error;
    // equivalent compares the folders on disk, so it also recognises the home folder through a
    // link. It gives false when it fails, for instance on a missing folder, and the text
    // comparison below then decides.
    if (!found.empty() && !home.empty() && fs::equivalent(found, home, error)) return "";
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found == home ? "" : found;
}

fs::path settingsFile(const PlayerPlaces& places) {
    return fs::path(places.configHome) / "glenbrassie" / "settings";
}

fs::path screenshotFolder(const PlayerPlaces& places) {
    std::error_code error;
    // The overload with `error` gives false for a missing or unreachable folder instead of
    // throwing, which moves the choice on to the next place.
    if (!places.picturesDir.empty() && fs::is_directory(places.picturesDir, error))
        return fs::path(places.picturesDir) / "Glenbrassie";
    const fs::path pictures = fs::path(places.home) / "Pictures";
    // An empty home would make `pictures` the relative path "Pictures", looked up in the current
    // folder, so home is tested first.
    if (!places.home.empty() && fs::is_directory(pictures, error)) return pictures / "Glenbrassie";
    return fs::path(places.dataHome) / "glenbrassie";
}

SettingsParse parseSettings(std::string_view text) {
    SettingsParse result;
    if (text.size() > MAX_SETTINGS_BYTES) {
        result.problem = "it is larger than 64 KiB";
        return result;
    }
    WindowSettings s;
    std::istringstream lines{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one in an editor.
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        // Everything from the first '#' is dropped, even inside a value; without one, find gives
        // npos and substr keeps the whole line.
        const std::string content = trim(std::string_view(line).substr(0, line.find('#')));
        if (content.empty()) continue;
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            result.problem = where + "\"" + shown(content) + "\" is not NAME = VALUE";
            return result;
        }
        const std::string name = lower(trim(content.substr(0, equals)));
        const std::string value = trim(content.substr(equals + 1));
        bool ok = true;
        if (name == "size") {
            ok = parseSize(value, s.width, s.height);
            if (!ok) {
                // The limits are spelled out in this text, so it has to change along with the
                // constants that parseSize checks.
                result.problem = where + "the size must be WIDTHxHEIGHT, from 320x240 to " +
                    "16384x16384, not \"" + shown(value) + "\"";
                return result;
            }
        } else if (name == "fullscreen") {
            ok = parseYesNo(value, s.fullscreen);
        } else if (name == "integer-scaling") {
            ok = parseYesNo(value, s.integerScaling);
        } else if (name == "mute") {
            ok = parseYesNo(value, s.mute);
        } else if (name == "companion") {
            ok = parseYesNo(value, s.companion);
        } else {
            result.problem = where + "unknown setting \"" + shown(name) + "\"";
            return result;
        }
        // Only the yes-or-no settings can arrive here with ok false, since a bad size has already
        // returned.
        if (!ok) {
            result.problem = where + name + " must be yes or no, not \"" + shown(value) + "\"";
            return result;
        }
    }
    result.settings = s;
    return result;
}

// Builds the whole file from the fields alone, so a save does not carry over comments the player
// added. Each explanatory line needs its '#', or parseSettings would refuse the file at the next
// start.
std::string settingsText(const WindowSettings& s) {
    std::ostringstream out;
    out << "# Glenbrassie's settings, read at every start. A setting given on the command line\n"
           "# (glenbrassie --help) overrides the one here for that run only. The game writes\n"
           "# the window's size, full screen and the companion here when they change; edit the\n"
           "# rest by hand.\n"
           "\n"
           "# The window's size in desktop pixels, WIDTHxHEIGHT (960x720 shows the console's\n"
           "# 4:3 picture at three times 320x240).\n"
        << "size = " << s.width << "x" << s.height << "\n"
        << "# Start in full screen (Alt+Enter or F11 switches): yes or no.\n"
        << "fullscreen = " << yesNo(s.fullscreen) << "\n"
        << "# Only whole multiples of the screen's pixels: crisper, not quite 4:3. yes or no.\n"
        << "integer-scaling = " << yesNo(s.integerScaling) << "\n"
        << "# No sound; the game keeps the same timing. yes or no.\n"
        << "mute = " << yesNo(s.mute) << "\n"
        << "# The keys that answer the game and what its question means, beside the picture\n"
        << "# (F2 shows or hides them): yes or no.\n"
        << "companion = " << yesNo(s.companion) << "\n";
    return out.str();
}

// Touches no file yet. The stream is held by reference and must outlive this object.
SettingsFile::SettingsFile(fs::path file, std::ostream& errors)
    : file_(std::move(file)), errors_(errors) {}

void SettingsFile::report(const std::string& message) {
    // The first message silences later ones: after a failed load, a failed save says nothing.
    if (reported_) return;
    reported_ = true;
    errors_ << "glenbrassie: " << message << "\n";
}

WindowSettings SettingsFile::load() {
    std::error_code error;
    // symlink_status looks at the link itself, so a link leading nowhere counts as existing and is
    // not taken for a missing file.
    const bool exists = fs::exists(fs::symlink_status(file_, error));
    if (!exists) {
        // A file the player can find and edit.
        if (const std::string problem = write(WindowSettings{}); !problem.empty())
            report("cannot write the settings file " + file_.string() + ": " + problem +
                   "; the settings are not kept");
        return WindowSettings{};
    }
    // Opening a FIFO or a device would wait for ever, at every start: such a file is left alone.
    if (!fs::is_regular_file(fs::status(file_, error))) {
        // status follows links, unlike the test above: a link to a regular file passes, while one
        // leading nowhere ends here.
        report("the settings file " + file_.string() +
               " is not a regular file; the defaults are used");
        unreadable_ = true;
        return WindowSettings{};
    }
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    if (in) {
        std::ostringstream all;
        // One byte past the limit is enough to know the file is too large.
        std::string chunk(MAX_SETTINGS_BYTES + 1, '\0');
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.assign(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    // A file shorter than the chunk sets both the fail and the end-of-file bits, which is the
    // normal case. Failure without end-of-file means that the file did not open or that reading
    // broke off.
    if (!in && !in.eof()) {
        // Unreadable is not damaged: the file may be sound, so it is left alone.
        report("cannot read the settings file " + file_.string() + ": " + std::strerror(errno) +
               "; the defaults are used");
        unreadable_ = true;
        return WindowSettings{};
    }
    const SettingsParse parse = parseSettings(text);
    if (parse.problem.empty()) {
        // Remembering what the file holds lets save skip writing when nothing has changed.
        stored_ = parse.settings;
        known_ = true;
        return parse.settings;
    }
    // Kept, so that nothing the player wrote is lost; one message, and the next start is clean.
    fs::path kept = file_;
    // += extends the file name itself, giving "settings.damaged"; /= would name an entry inside a
    // folder.
    kept += ".damaged";
    fs::rename(file_, kept, error);
    // The defaults are written only once the damaged file has been moved away; if the rename
    // fails, the file stays untouched.
    std::string problem = error ? error.message() : write(WindowSettings{});
    report("the settings file " + file_.string() + " is damaged (" + parse.problem + "); " +
           (problem.empty() ? "it is kept as " + kept.string() + " and the defaults are used"
                            : "the defaults are used, but it cannot be replaced: " + problem));
    // `error` still holds the rename's result alone. If only writing the defaults failed, saving
    // stays allowed and a later save tries again.
    if (error) unreadable_ = true;  // still in place: left as the player may mend it
    return WindowSettings{};
}

void SettingsFile::save(const WindowSettings& settings) {
    // While known_ is false, as after a failed write, even unchanged settings are written.
    if (unreadable_ || (known_ && settings == stored_)) return;
    if (const std::string problem = write(settings); !problem.empty())
        report("cannot write the settings file " + file_.string() + ": " + problem +
               "; the settings are not kept");
}

std::string SettingsFile::write(const WindowSettings& settings) {
    const std::string text = settingsText(settings);
    std::error_code error;
    // The result is not checked here: if the folder could not be made, replacing the file fails
    // below and that reason is returned.
    fs::create_directories(file_.parent_path(), error);
    // [mend: players-links] A settings file the player made a link stays one: the file it leads to is replaced.
    // [mend: windows-settings-path] In the generic form: the console's files find a file's
    // folder by its last '/', and on Windows the path's own separators are '\\'.
    const int saved = io::replaceFile(file_.generic_string(), text, io::Links::Follow);
    if (saved != 0) return std::strerror(saved);
    // Updated only after success, so a failed write leaves the record of the file's contents as it
    // was.
    stored_ = settings;
    known_ = true;
    return "";
}

}  // namespace con
