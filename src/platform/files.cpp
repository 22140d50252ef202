#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/backend.h"
#include "platform/io_files.h"

namespace con {
namespace io {
namespace {

// Leaves room for the temporary file's name (a dot, the name, seven more) within the system's 255.
constexpr std::size_t MAX_NAME = 240;
constexpr char END_OF_FILE = 0x1A;          // Ctrl-Z: nothing after it is read
constexpr off_t MAX_FILE_BYTES = 64 << 20;  // far beyond any game file; refuses a runaway read

FileSystem realFileSystem;
FileSystem* installed = nullptr;

int lastError() { return errno != 0 ? errno : EIO; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

}  // namespace

int FileSystem::checkFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return lastError();
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int FileSystem::listFolder(const std::string& path, std::vector<std::string>& names) {
    std::error_code error;
    std::filesystem::directory_iterator it(path, error), end;
    for (; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return error ? error.value() : 0;
}

int FileSystem::readFile(const std::string& path, std::string& data) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat st {};
    int result = 0;
    if (::fstat(fd, &st) != 0) {
        result = lastError();
    } else if (S_ISDIR(st.st_mode)) {
        result = EISDIR;
    } else if (st.st_size > MAX_FILE_BYTES) {
        result = ENOMEM;
    } else {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = lastError();
                break;
            }
            if (n == 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            if (data.size() > static_cast<std::size_t>(MAX_FILE_BYTES)) {
                result = ENOMEM;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

int FileSystem::createTemporary(const std::string& folder, const std::string& name,
                                std::string& path, int& descriptor) {
    std::string pattern = folder + "/." + name + ".XXXXXX";
    descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return lastError();
    path = pattern;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);  // as an ordinary new file, not mkstemp's 0600
    return 0;
}

int FileSystem::writeAll(int descriptor, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(descriptor, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastError();
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileSystem::syncFile(int descriptor) { return ::fsync(descriptor) == 0 ? 0 : lastError(); }
int FileSystem::closeFile(int descriptor) { return ::close(descriptor) == 0 ? 0 : lastError(); }
int FileSystem::renameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
}
int FileSystem::removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : lastError();
}

int FileSystem::syncFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    int result = ::fsync(fd) == 0 ? 0 : lastError();
    ::close(fd);
    return result;
}

FileSystem& fileSystem() { return installed ? *installed : realFileSystem; }
void setFileSystem(FileSystem* layer) { installed = layer; }

int errorNumberFor(int e) {
    switch (e) {
    case ENOENT: return FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return PERMISSION_DENIED;
    case ENOSPC:
    case EDQUOT:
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
    std::vector<std::string> names;
    if (int e = fs.listFolder(place.folder, names))
        throw ConsoleError(e == ENOENT || e == ENOTDIR ? DISK_NOT_READY : errorNumberFor(e), given);
    // The exact spelling first; otherwise the first match in name order, so the choice is stable.
    std::sort(names.begin(), names.end());
    auto exact = std::find(names.begin(), names.end(), file);
    auto match = exact != names.end()
        ? exact
        : std::find_if(names.begin(), names.end(),
                       [&](const std::string& n) { return sameIgnoringCase(n, file); });
    place.exists = match != names.end();
    place.path = place.folder + "/" + (place.exists ? *match : std::string(file));
    return place;
}

std::string readWholeFile(std::string_view name) {
    FilePlace place = resolveFileName(currentConsole(), name);
    if (!place.exists) throw ConsoleError(FILE_NOT_FOUND, std::string(name));
    std::string data;
    if (int e = fileSystem().readFile(place.path, data))
        throw ConsoleError(errorNumberFor(e), std::string(name));
    return data;
}

// The new file takes the old one's place only once it is complete and on the disk; a failure
// on the way leaves the old file as it was and removes the temporary one.
void replaceWholeFile(std::string_view name, const std::string& data) {
    FilePlace place = resolveFileName(currentConsole(), name);
    FileSystem& fs = fileSystem();
    std::string base = place.path.substr(place.folder.size() + 1);
    std::string temporary;
    int descriptor = -1;
    int e = fs.createTemporary(place.folder, base, temporary, descriptor);
    if (e == 0) e = fs.writeAll(descriptor, data);
    if (e == 0) e = fs.syncFile(descriptor);
    if (descriptor >= 0) {
        int closed = fs.closeFile(descriptor);
        if (e == 0) e = closed;
    }
    if (e == 0) e = fs.renameFile(temporary, place.path);
    if (e != 0) {
        if (!temporary.empty()) fs.removeFile(temporary);
        throw ConsoleError(errorNumberFor(e), std::string(name));
    }
    fs.syncFolder(place.folder);  // the file is in place already; this only hastens the disk
}

}  // namespace io

// ---- Item files -----------------------------------------------------------------------------
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

void checkMode(const ItemFile& file, FileMode mode) {
    if (!file.open || file.mode != mode) throw ConsoleError(BAD_FILE_MODE, file.name);
}

void skipBlanks(ItemFile& f) {
    while (f.position < f.data.size() && isBlank(f.data[f.position])) ++f.position;
}

// CR LF, a lone CR or a lone LF.
void skipLineEnd(ItemFile& f) {
    if (f.position < f.data.size() && f.data[f.position] == '\r')
        ++f.position;
    else if (f.position < f.data.size() && f.data[f.position] == '\n') {
        ++f.position;
        return;
    }
    if (f.position < f.data.size() && f.data[f.position] == '\n') ++f.position;
}

// After a quoted text or a number: blanks, then one comma or line end is its separator.
void skipSeparator(ItemFile& f) {
    skipBlanks(f);
    if (f.position >= f.data.size()) return;
    if (f.data[f.position] == ',')
        ++f.position;
    else if (isLineEnd(f.data[f.position]))
        skipLineEnd(f);
}

void startItem(ItemFile& f) {
    if (f.position >= f.data.size()) throw ConsoleError(INPUT_PAST_END, f.name);
    skipBlanks(f);
}

// Items longer than 255 characters keep the first 255; the rest of the item is dropped.
constexpr std::size_t MAX_ITEM = 255;
std::string cut(std::string_view text) { return std::string(text.substr(0, MAX_ITEM)); }

}  // namespace

ItemFile openItemFile(std::string_view name, FileMode mode) {
    ItemFile file;
    file.name = std::string(name);
    file.mode = mode;
    if (mode == FileMode::Input) {
        file.data = io::readWholeFile(name);
        std::size_t end = file.data.find(io::END_OF_FILE);
        if (end != std::string::npos) file.data.resize(end);
    } else {
        io::resolveFileName(currentConsole(), name);  // a bad name or drive fails at the open
    }
    file.open = true;
    return file;
}

std::string readItem(ItemFile& f) {
    checkMode(f, FileMode::Input);
    startItem(f);
    const std::string& d = f.data;
    std::size_t start = f.position;
    if (f.position < d.size() && d[f.position] == '"') {
        // A quoted text ends at its closing quote; an unclosed one at the line end.
        start = ++f.position;
        while (f.position < d.size() && d[f.position] != '"' && !isLineEnd(d[f.position]))
            ++f.position;
        std::string text = cut(std::string_view(d).substr(start, f.position - start));
        if (f.position < d.size() && d[f.position] == '"') ++f.position;
        skipSeparator(f);
        return text;
    }
    while (f.position < d.size() && d[f.position] != ',' && !isLineEnd(d[f.position])) ++f.position;
    std::string text = cut(std::string_view(d).substr(start, f.position - start));
    if (f.position < d.size()) {
        if (d[f.position] == ',')
            ++f.position;
        else
            skipLineEnd(f);
    }
    return text;
}

float readNumberItem(ItemFile& f) {
    checkMode(f, FileMode::Input);
    startItem(f);
    const std::string& d = f.data;
    std::size_t start = f.position;
    while (f.position < d.size() && !isBlank(d[f.position]) && d[f.position] != ',' &&
           !isLineEnd(d[f.position]))
        ++f.position;
    std::string text = cut(std::string_view(d).substr(start, f.position - start));
    skipSeparator(f);
    return textValue(text);
}

void writeText(ItemFile& f, std::string_view text) {
    checkMode(f, FileMode::Output);
    f.data += text;
}

void writeNumber(ItemFile& f, float value) {
    checkMode(f, FileMode::Output);
    f.data += numberText(value);
    f.data += ' ';
}

void writeLineEnd(ItemFile& f) {
    checkMode(f, FileMode::Output);
    f.data += "\r\n";
}

// No Ctrl-Z is written after the last line end.
void closeItemFile(ItemFile& f) {
    if (!f.open) return;
    f.open = false;
    if (f.mode == FileMode::Output) io::replaceWholeFile(f.name, f.data);
}

// ---- Screen images ----------------------------------------------------------------------------
namespace {

constexpr unsigned char IMAGE_MARK = 0xFD;
constexpr int IMAGE_HEADER = 7;
constexpr int FRAME_SEGMENT = 0xB800;

void putWord(std::string& s, int value) {
    s += static_cast<char>(value & 0xFF);
    s += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

// The stored offset is ignored; bytes that would fall outside the frame buffer are dropped.
void loadScreenImage(std::string_view name, int offset) {
    std::string data = io::readWholeFile(name);
    if (data.size() < static_cast<std::size_t>(IMAGE_HEADER) ||
        static_cast<unsigned char>(data[0]) != IMAGE_MARK)
        throw ConsoleError(NOT_A_SCREEN_IMAGE, std::string(name));
    int length = static_cast<unsigned char>(data[5]) | (static_cast<unsigned char>(data[6]) << 8);
    int present = std::min<int>(length, static_cast<int>(data.size()) - IMAGE_HEADER);
    ScreenState& screen = currentConsole().screen;
    for (int i = 0; i < present; ++i) {
        long target = static_cast<long>(offset) + i;
        if (target >= 0 && target < FRAME_BYTES)
            screen.frame[static_cast<std::size_t>(target)] =
                static_cast<std::uint8_t>(data[IMAGE_HEADER + i]);
    }
    ++screen.version;
    if (present < length) throw ConsoleError(INPUT_PAST_END, std::string(name));
}

// Offset and length are stored as 16-bit words; bytes beyond the frame buffer are saved as 0.
void saveScreenImage(std::string_view name, int offset, int length) {
    offset = std::clamp(offset, 0, 0xFFFF);
    length = std::clamp(length, 0, 0xFFFF);
    std::string data;
    data += static_cast<char>(IMAGE_MARK);
    putWord(data, FRAME_SEGMENT);
    putWord(data, offset);
    putWord(data, length);
    const FrameBuffer& frame = currentConsole().screen.frame;
    for (int i = 0; i < length; ++i)
        data += static_cast<char>(offset + i < FRAME_BYTES ? frame[offset + i] : 0);
    io::replaceWholeFile(name, data);
}

}  // namespace con
