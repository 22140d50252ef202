#include "platform/run/player_data.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/machine/file_system.h"
#ifdef _WIN32
#include "platform/machine/windows_text.h"
#endif

namespace con {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view SHIPPED_LIST = ".shipped";
constexpr std::string_view COURSE_FILE = "COURSE.DAT";

// Never a course's file, never replaced by one.
bool isPlayersFile(std::string_view name) {
    return name == "CONTINUE.GME" || name == "distance.clb" || name == "hold.dat" ||
        name == SHIPPED_LIST;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

#ifdef _WIN32
// Paths are UTF-8 in the game; the narrow API of Windows would read them in the ANSI code page,
// and a user name with other letters would find no folder.
fs::path nativePath(const std::string& path) { return fs::path(io::wideText(path)); }
// Windows' files have no links to tell from what they lead to.
bool isRegularFile(const std::string& path) {
    struct _stat64 st {};
    return _wstat64(io::wideText(path).c_str(), &st) == 0 && (st.st_mode & _S_IFREG) != 0;
}
bool standsThere(const std::string& path) {
    struct _stat64 st {};
    return _wstat64(io::wideText(path).c_str(), &st) == 0;
}
bool isPlainFile(const std::string& path) { return isRegularFile(path); }
bool isCourseFile(const std::string& path) { return isRegularFile(path); }
bool canWrite(const std::string& folder) { return _waccess(io::wideText(folder).c_str(), 2) == 0; }
#else
fs::path nativePath(const std::string& path) { return fs::path(path); }
// What stands at the path itself, a link not followed.
bool standsThere(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}
bool isPlainFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
// A file of the shipped course: the installed course may be links into a shared folder.
bool isCourseFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool canWrite(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }
#endif

std::string join(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

std::string failed(const std::string& what, int e) {
    return what + ": " + std::strerror(e != 0 ? e : EIO);
}

// [mend: launcher-copies-whole] Puts `data` at folder/name by renaming a complete temporary
// over it: a game reading the file at that moment reads the old file or the new one, never
// half of one, and a link standing there is replaced, never written through. 0 or an errno
// value.
int install(const std::string& folder, std::string_view name, const std::string& data) {
    return io::replaceFile(join(folder, name), data, io::Links::Replace);
}

struct ListedFile {
    std::string sum, name;
};

// The lines of a .shipped as sha256sum writes them ("SUM  NAME", or "SUM *NAME"). A line whose
// name could leave the folder is left out; `wellFormed` says whether every line is a checksum
// and a name.
std::vector<ListedFile> parseShipped(const std::string& text, bool& wellFormed) {
    std::vector<ListedFile> listed;
    wellFormed = true;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t blank = line.find(' ');
        const std::size_t name = line.find_first_not_of(" *", blank);
        ListedFile file{line.substr(0, blank), name == std::string::npos ? "" : line.substr(name)};
        if (file.sum.size() != 64 ||
            file.sum.find_first_not_of("0123456789abcdef") != std::string::npos)
            wellFormed = false;
        if (io::isGoodFileName(file.name))
            listed.push_back(std::move(file));
        else
            wellFormed = false;
    }
    return listed;
}

// The .shipped of a drive, read only when it is a plain file; none otherwise.
std::vector<ListedFile> shippedList(const std::string& drive, bool& wellFormed) {
    std::string text;
    const std::string path = join(drive, SHIPPED_LIST);
    wellFormed = false;
    if (!isPlainFile(path) || io::fileSystem().readFile(path, text) != 0) return {};
    return parseShipped(text, wellFormed);
}

// Whether the course in the drive is still the copy put there: every listed file a plain file
// with its checksum.
bool isShippedCopy(const std::string& drive) {
    bool wellFormed = false;
    const std::vector<ListedFile> listed = shippedList(drive, wellFormed);
    if (!wellFormed || listed.empty()) return false;
    for (const ListedFile& file : listed) {
        std::string data;
        const std::string path = join(drive, file.name);
        if (!isPlainFile(path) || io::fileSystem().readFile(path, data) != 0 ||
            sha256Hex(data) != file.sum)
            return false;
    }
    return true;
}

// Whether the folder holds a course file, spelt in any case, as the game finds it.
bool hasCourse(const std::string& drive) {
    std::vector<std::string> names;
    if (io::fileSystem().listFolder(drive, names) != 0) return false;
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& n) { return sameIgnoringCase(n, COURSE_FILE); });
}

std::string makeFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(nativePath(folder), error);
    if (error) return failed("cannot make the folder " + folder, error.value());
    if (io::fileSystem().checkFolder(folder) != 0)
        return "cannot use " + folder + ": it is not a folder";
    return "";
}

// Brings the drive folder up to date with the course: copies what differs, takes away what an
// older copy held and the course no longer does, and lists the copy in .shipped.
std::string copyCourse(const std::string& from, const std::string& drive) {
    if (std::string problem = makeFolder(drive); !problem.empty()) return problem;
    io::FileSystem& files = io::fileSystem();
    bool wellFormed = false;
    for (const ListedFile& old : shippedList(drive, wellFormed)) {
        const std::string path = join(drive, old.name);
        if (isPlayersFile(old.name) || isCourseFile(join(from, old.name)) || !standsThere(path))
            continue;
        if (const int e = files.removeFile(path); e != 0 && e != ENOENT)
            return failed("cannot remove " + path, e);
    }
    std::vector<std::string> names;
    if (const int e = files.listFolder(from, names); e != 0)
        return failed("cannot read the course " + from, e);
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) {
        if (!io::isGoodFileName(name) || isPlayersFile(name) || !isCourseFile(join(from, name)))
            continue;
        std::string data;
        if (const int e = files.readFile(join(from, name), data); e != 0)
            return failed("cannot read " + join(from, name), e);
        listing += sha256Hex(data) + "  " + name + "\n";
        // Only what differs: an unchanged file is not written at all, while a game may read it.
        const std::string target = join(drive, name);
        std::string there;
        if (isPlainFile(target) && files.readFile(target, there) == 0 && there == data) continue;
        if (const int e = install(drive, name, data); e != 0)
            return failed("cannot copy the course into " + target, e);
    }
    if (const int e = install(drive, SHIPPED_LIST, listing); e != 0)
        return failed("cannot write " + join(drive, SHIPPED_LIST), e);
    return "";
}

// The course's name: the first item of its COURSE.DAT.
std::string courseName(const std::string& course) {
    std::string data;
    if (io::fileSystem().readFile(join(course, COURSE_FILE), data) != 0) return "";
    std::string name = data.substr(0, data.find_first_of(",\r\n"));
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name;
}

// A picture file of the course named `name` ("NAME.u1" .. "NAME.l99").
bool isPictureOf(std::string_view file, const std::string& name) {
    if (name.empty() || file.size() < name.size() + 3 || file.substr(0, name.size()) != name ||
        file[name.size()] != '.')
        return false;
    const std::string_view tail = file.substr(name.size() + 1);
    return (tail[0] == 'u' || tail[0] == 'l') && tail.size() <= 3 &&
        std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The files of the days before the drives had folders of their own: the stored round was
// played on the first course, so it goes to drive A; the old copy of the course goes.
std::string moveOldLayout(const std::string& data, const ShippedCourses& courses,
                          std::vector<std::string>& notes) {
    io::FileSystem& files = io::fileSystem();
    const std::string driveA = join(data, "drive-a");
    const std::string saved = join(data, "CONTINUE.GME");
    if (standsThere(saved)) {
        if (std::string problem = makeFolder(driveA); !problem.empty()) return problem;
        if (!standsThere(join(driveA, "CONTINUE.GME"))) {
            if (const int e = files.renameFile(saved, join(driveA, "CONTINUE.GME")); e != 0)
                return failed("cannot move " + saved + " to drive A", e);
        } else {
            notes.push_back(saved + " is kept where it is: drive A has a saved game");
        }
    }
    if (isPlainFile(join(driveA, SHIPPED_LIST))) return "";
    const std::string name = courseName(courses.a);
    std::vector<std::string> names;
    if (files.listFolder(data, names) != 0) return "";
    for (const std::string& file : names) {
        const std::string path = join(data, file);
        if ((file == COURSE_FILE || isPictureOf(file, name)) && isPlainFile(path))
            files.removeFile(path);
    }
    return "";
}

// SHA-256 (FIPS 180-4), for the .shipped lists.
class Sha256 {
public:
    void add(std::string_view data) {
        for (const char c : data) {
            block_[used_++] = static_cast<std::uint8_t>(c);
            if (used_ == 64) compress();
        }
        length_ += data.size();
    }
    std::string hex() {
        const std::uint64_t bits = length_ * 8;
        block_[used_++] = 0x80;
        if (used_ > 56) {
            while (used_ < 64) block_[used_++] = 0;
            compress();
        }
        while (used_ < 56) block_[used_++] = 0;
        for (int i = 7; i >= 0; --i) block_[used_++] = static_cast<std::uint8_t>(bits >> (i * 8));
        compress();
        static const char HEX[] = "0123456789abcdef";
        std::string out;
        for (const std::uint32_t word : state_)
            for (int shift = 28; shift >= 0; shift -= 4) out += HEX[(word >> shift) & 15];
        return out;
    }

private:
    static std::uint32_t rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void compress() {
        static constexpr std::array<std::uint32_t, 64> K = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
            0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
            0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
            0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
            0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
            0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
            0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
            0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
            0xc67178f2};
        std::array<std::uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<std::uint32_t>(block_[i * 4]) << 24 |
                static_cast<std::uint32_t>(block_[i * 4 + 1]) << 16 |
                static_cast<std::uint32_t>(block_[i * 4 + 2]) << 8 | block_[i * 4 + 3];
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 =
                rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = state_;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25);
            const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + choice + K[i] + w[i];
            const std::uint32_t s0 = rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22);
            const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + majority;
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) state_[i] += v[i];
        used_ = 0;
    }

    std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> block_{};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace

std::string sha256Hex(std::string_view data) {
    Sha256 sum;
    sum.add(data);
    return sum.hex();
}

std::optional<ShippedCourses> findShippedCourses(const std::string& from,
                                                 const std::vector<ShippedCourses>& pairs) {
    for (const ShippedCourses& pair : pairs) {
        const ShippedCourses found{join(from, pair.a), join(from, pair.b)};
        if (isCourseFile(join(found.a, COURSE_FILE)) && isCourseFile(join(found.b, COURSE_FILE)))
            return found;
    }
    return std::nullopt;
}

#ifdef _WIN32
std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::string folder = io::utf8Text(path);
    for (char& c : folder)
        if (c == '\\') c = '/';  // the game joins paths with '/', which Windows takes too
    const std::size_t last = folder.rfind('/');
    return last == std::string::npos ? "" : folder.substr(0, last);
}

// %APPDATA%\Glenbrassie: the roaming application data, a path with its drive ("C:/...").
std::string playerDataFolder(const PlayerPlaces& places) {
    const std::string& base = places.dataHome;
    const bool absolute = base.size() >= 3 && std::isalpha(static_cast<unsigned char>(base[0])) &&
        base[1] == ':' && (base[2] == '/' || base[2] == '\\');
    if (!absolute) return "";
    return base + "/Glenbrassie";
}
#else
std::string programFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? "" : program.parent_path().string();
}

std::string playerDataFolder(const PlayerPlaces& places) {
    if (places.dataHome.empty() || places.dataHome[0] != '/') return "";
    return places.dataHome + "/glenbrassie";
}
#endif

std::map<char, std::string> playerDrives(const std::string& data) {
    std::map<char, std::string> drives;
    for (char letter = 'a'; letter <= 'd'; ++letter)
        drives[letter] = data + "/drive-" + std::string(1, letter);
    return drives;
}

std::string makeDataFolder(const std::string& data) {
    std::error_code error;
    fs::create_directories(nativePath(data), error);
    if (error || !fs::is_directory(nativePath(data), error) || !canWrite(data))
        return "cannot use " + data + " for your files: it is not a folder you can write";
    return "";
}

std::string prepareDataFolder(const std::string& data, const ShippedCourses& courses,
                              std::vector<std::string>& notes) {
    for (const std::string& course : {courses.a, courses.b})
        if (!isCourseFile(join(course, COURSE_FILE))) return "the course is missing from " + course;
    const std::map<char, std::string> drives = playerDrives(data);
    // [mend: one-temporary-pattern] What killed runs left half written; none still being
    // written is touched.
    io::fileSystem().removeStaleTemporaries(data);
    for (const auto& [letter, drive] : drives) io::fileSystem().removeStaleTemporaries(drive);

    if (std::string problem = moveOldLayout(data, courses, notes); !problem.empty()) return problem;
    for (const auto& [letter, drive] : drives) {
        const std::string& from = letter == 'a' || letter == 'c' ? courses.a : courses.b;
        // A and B always follow the shipped course; C and D while they hold its copy, or none.
        const bool players = letter == 'c' || letter == 'd';
        if (std::string problem = makeFolder(drive); !problem.empty()) return problem;
        if (!players || !hasCourse(drive) || isShippedCopy(drive)) {
            if (std::string problem = copyCourse(from, drive); !problem.empty()) return problem;
        } else if (standsThere(join(drive, SHIPPED_LIST))) {
            // The player changed the copy: it is theirs now.
            io::fileSystem().removeFile(join(drive, SHIPPED_LIST));
        }
    }

    // The club values the game ships with, until the player saves their own (a link the player
    // put there counts as their own).
    const std::string clubs = join(data, "distance.clb");
    if (!standsThere(clubs)) {
        std::string values;
        if (const int e = io::fileSystem().readFile(join(courses.a, "distance.clb"), values))
            return failed("cannot read the club values " + join(courses.a, "distance.clb"), e);
        if (const int e = install(data, "distance.clb", values); e != 0)
            return failed("cannot write " + clubs, e);
    }
    return "";
}

}  // namespace con
