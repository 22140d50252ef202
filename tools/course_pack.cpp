/*
 * Turns a data-disk course into a zip and back, and puts a course from a folder or a zip onto a
 * player's drive. Packing and installing share one pattern: checkDisk must find no problems,
 * readDiskCourse gives the name and holes, courseFiles lists the files, and their bytes are in
 * memory before the zip or the drive is written. Installing from a zip first unpacks it into a
 * ScratchFolder and then goes on as if that folder had been given. Without GLEN_HAVE_LIBZIP,
 * packing and unpacking end in an exception, while installing from a folder still works.
 */
#include "course_pack.h"

#include <stdlib.h>  // mkdtemp
#include <unistd.h>
#ifdef GLEN_HAVE_LIBZIP
#include <zip.h>
#endif

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "course_check.h"
#include "course_disk.h"
#include "course_files.h"
#include "course_png.h"
#include "course_source.h"
#include "platform/error.h"

namespace course {

namespace fs = std::filesystem;

namespace {

// The files of a data disk that make its course, as spelt in the folder: COURSE.DAT, then the
// pictures of every hole.
std::vector<std::pair<std::string, fs::path>> courseFiles(const fs::path& disk,
                                                          const DiskCourse& c) {
    // Each pair holds the standard name to write and the path to read, which may be spelt
    // differently. A course of 18 holes gives 1 + 2 * 18 = 37 pairs.
    std::vector<std::pair<std::string, fs::path>> files{
        {"COURSE.DAT", fileInFolder(disk, "COURSE.DAT")}};
    for (int hole = 1; hole <= static_cast<int>(c.holes.size()); ++hole)
        for (bool even : {true, false}) {
            const std::string name = pictureFileName(c.name, hole, even);
            files.emplace_back(name, fileInFolder(disk, name));
        }
    return files;
}

std::string problemsText(const CheckReport& report) {
    std::string text;
    for (const std::string& p : report.problems) text += "\n  " + p;
    return text;
}

// A hole of a disk written as a source whose picture is a PNG beside it.
std::string holeSourceText(const std::string& courseName, int hole,
                           const std::array<std::string, 7>& items) {
    // The items of a hole are read here as: 0 the name, with any via points after a '|', 1 the
    // length, 2 and 3 the tee, 4 and 5 the pin, 6 the par.
    std::vector<Point> via;
    readViaPoints(items[0], via);
    std::string name = items[0].substr(0, items[0].find('|'));
    // These characters become spaces so that the name stays on one plain line of the source: "Oak,
    // #2" turns into "Oak", three spaces and "2".
    for (char& ch : name)
        if (ch == ',' || ch == '"' || ch == '#' || static_cast<unsigned char>(ch) < 32) ch = ' ';
    // An empty or blank name would leave the name line without a value, so the hole's number
    // stands in.
    if (name.find_first_not_of(' ') == std::string::npos) name = "Hole " + std::to_string(hole);
    // Rounds to the nearest whole number, halves away from zero, so "3.5" gives 4; an item that is
    // no plain number gives 0.
    auto whole = [](const std::string& item) {
        return static_cast<int>(std::lround(plainNumber(item).value_or(0)));
    };
    const Point tee{whole(items[2]), whole(items[3])}, pin{whole(items[4]), whole(items[5])};
    char number[16];
    // Must match the stem packCourse gives the PNG, or the picture line would name a file the zip
    // does not hold. Hole 7 gives "07".
    std::snprintf(number, sizeof number, "%02d", hole % 100);
    std::string text = "# Hole " + std::to_string(hole) + " of " + courseName +
        ", painted: its picture is holes/" + number + ".png.\n";
    text += "name    " + name + "\n";
    text += "par     " + std::to_string(whole(items[6])) + "\n";
    text += "tee     " + std::to_string(tee.x) + " " + std::to_string(tee.y) + "\n";
    text += "pin     " + std::to_string(pin.x) + " " + std::to_string(pin.y) + "\n";
    for (const Point& p : via)
        text += "via     " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    // The length is written only where it differs from the one measured along tee, via points and
    // pin; otherwise the source can leave it to be worked out.
    const int length = whole(items[1]);
    if (length != lengthInYards(lineOfPlay(tee, via, pin)))
        text += "length  " + std::to_string(length) + "\n";
    text += "picture holes/" + std::string(number) + ".png\n";
    return text;
}

#ifdef GLEN_HAVE_LIBZIP
// Discarding drops the archive without writing it, so leaving early by an exception never commits
// a half-filled zip.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// Returns a copy of the message, which therefore outlives the archive it came from.
std::string zipError(zip_t* z) { return zip_error_strerror(zip_get_error(z)); }
#else
[[noreturn]] void noZips(const fs::path& zip) {
    throw std::runtime_error(zip.string() +
                             ": this build of the tool has no zip files; use a course folder");
}
#endif

// A name from a course zip, as it goes into the folder: a plain file name or holes/NAME.
[[maybe_unused]] bool safeEntryName(const std::string& name) {
    auto plain = [](const std::string& part) {
        // The leading dot rules out "." and ".." as well as hidden files.
        if (part.empty() || part[0] == '.' || part.size() > 64) return false;
        for (unsigned char ch : part)
            if (ch < 32 || ch == 127 || ch == '/' || ch == '\\' || ch == ':') return false;
        return true;
    };
    // Only one level is allowed: "holes/07.png" is judged as "07.png" and passes, but "holes/a/b"
    // leaves "a/b", whose slash refuses it.
    if (name.rfind("holes/", 0) == 0) return plain(name.substr(6));
    return plain(name);
}

}  // namespace

bool isZipFile(const fs::path& path) {
    // The error code keeps a path that cannot be examined from throwing; it simply counts as no
    // zip.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    const FileRead start = readRegularFile(path, MAX_ZIP_BYTES);
    // Only the first two bytes are looked at, so a damaged zip still answers true and is refused
    // later by unpackCourse.
    return start.problem.empty() && start.bytes.rfind("PK", 0) == 0;
}

void packCourse(const fs::path& disk, const fs::path& zip) {
    const CheckReport report = checkDisk(disk);
    if (!report.problems.empty())
        throw std::runtime_error(disk.string() +
                                 " is not packed: check finds problems:" + problemsText(report));
    const DiskCourse c = readDiskCourse(disk);

    // Every byte first, so that a file that cannot be read leaves no zip behind.
    std::map<std::string, std::string> entries;
    // Stored under the standard name, whatever the spelling on the disk. The map also settles the
    // order in the zip, by name.
    for (const auto& [name, path] : courseFiles(disk, c)) {
        const FileRead read = readRegularFile(path, MAX_PICTURE_FILE_BYTES);
        if (!read.problem.empty()) throw std::runtime_error(path.string() + " " + read.problem);
        entries[name] = read.bytes;
    }
    // The club file is optional: if it cannot be read, the zip is made without it.
    if (const FileRead clubs =
            readRegularFile(fileInFolder(disk, "distance.clb"), MAX_CLUB_FILE_BYTES);
        clubs.problem.empty())
        entries["distance.clb"] = clubs.bytes;
    entries["course.txt"] =
        "# " + c.name + ", packed by glenbrassie-course pack.\nname " + c.name + "\n";
    // Each hole gets a text source and a PNG with the same stem, so hole 7 adds holes/07.hole and
    // holes/07.png beside the disk's own two pictures.
    for (int hole = 1; hole <= static_cast<int>(c.holes.size()); ++hole) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "holes/%02d", hole % 100);
        entries[std::string(stem) + ".hole"] =
            holeSourceText(c.name, hole, c.holes[static_cast<std::size_t>(hole - 1)]);
        // Written with palette 0's exact colour table, which importPicturePng recognises and takes
        // back pixel for pixel.
        entries[std::string(stem) + ".png"] =
            encodePicturePng(loadHolePicture(disk, c.name, hole), 0);
    }

#ifndef GLEN_HAVE_LIBZIP
    noZips(zip);
#else
    // The temporary file stands in the target's own folder because rename cannot move a file
    // across file systems.
    const fs::path folder = zip.has_parent_path() ? zip.parent_path() : fs::path(".");
    refuseNonRegularTarget(zip);
    // mkstemp writes the chosen name over the six X's, so the string must be modifiable and is the
    // real path afterwards.
    std::string temporary = (folder / ("." + zip.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw std::runtime_error(zip.string() + ": cannot be written (" + std::strerror(errno) +
                                 ")");
    ::close(fd);
    int error = 0;
    // ZIP_TRUNCATE makes libzip ignore the empty file mkstemp has just made and start a new
    // archive.
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(temporary.c_str(), ZIP_TRUNCATE, &error));
    // Always throws, so the code after a call may rely on the tested condition. A message from
    // zipError is built before the call, while the archive still exists.
    auto fail = [&](const std::string& why) {
        archive.reset();
        ::unlink(temporary.c_str());
        throw std::runtime_error(zip.string() + ": cannot be written (" + why + ")");
    };
    if (!archive) fail("cannot open it");
    for (const auto& [name, bytes] : entries) {
        // With the last argument 0 libzip neither copies nor frees the bytes: it reads them at
        // zip_close, so entries must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
        if (!source) fail(zipError(archive.get()));
        if (zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns the source only once it has been added; after a failure it is still
            // ours to free.
            zip_source_free(source);
            fail(zipError(archive.get()));
        }
    }
    // The zip is actually written here. If that fails the archive stays open, and fail discards
    // it.
    if (zip_close(archive.get()) != 0) fail(zipError(archive.get()));
    (void)archive.release();  // closed: its memory is libzip's no more
    // Replaces an older zip in one step, so a reader finds either the old file or the complete new
    // one.
    if (std::rename(temporary.c_str(), zip.c_str()) != 0) {
        // Kept at once, since unlink may change errno.
        const int e = errno;
        ::unlink(temporary.c_str());
        throw std::runtime_error(zip.string() + ": cannot be written (" + std::strerror(e) + ")");
    }
#endif
}

void unpackCourse(const fs::path& zip, const fs::path& folder) {
    // The archive is opened on these bytes in memory, so they must outlive it; being declared
    // earlier, they are destroyed later.
    const FileRead read = readRegularFile(zip, MAX_ZIP_BYTES);
    if (!read.problem.empty()) throw std::runtime_error(zip.string() + " " + read.problem);
    auto refuse = [&](const std::string& why) {
        throw std::runtime_error(zip.string() + " is not a course zip: " + why);
    };
#ifndef GLEN_HAVE_LIBZIP
    (void)refuse;
    (void)folder;
    noZips(zip);
#else
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(read.bytes.data(), read.bytes.size(), 0, &error);
    if (!source) refuse(zip_error_strerror(&error));
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // A failed open leaves the source with the caller; a successful one hands it to the
        // archive.
        zip_source_free(source);
        // Copied before zip_error_fini, which may free the text.
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        refuse(why);
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::size_t>(count) > MAX_ZIP_ENTRIES)
        refuse("it holds more than " + std::to_string(MAX_ZIP_ENTRIES) + " files");

    // The names, and the one folder they may all stand in.
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        names.emplace_back(name ? name : "");
    }
    // With "oak/COURSE.DAT" and "oak/holes/01.hole", top becomes "oak/" and is cut from each name.
    // A first folder of "holes/" is part of the course's own layout and is kept.
    std::string top;
    if (!names.empty() && names[0].find('/') != std::string::npos) {
        const std::string first = names[0].substr(0, names[0].find('/') + 1);
        bool all = first != "holes/";
        for (const std::string& n : names) all = all && n.rfind(first, 0) == 0;
        if (all) top = first;
    }
    std::size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        // top is either empty or the start of every name, so the cut cannot run past the end.
        std::string name = names[static_cast<std::size_t>(i)].substr(top.size());
        if (name.empty() || name == "holes/") continue;  // the folders themselves
        if (!safeEntryName(name))
            refuse("it holds \"" + escaped(con::quotedText(name)) + "\", which no course does");
        zip_stat_t st;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE))
            refuse(zipError(archive.get()));
        // These are the unpacked sizes, up to 8 MiB a file and 64 MiB together, so a small zip
        // cannot expand without limit.
        if (st.size > MAX_ZIP_ENTRY_BYTES || (total += st.size) > MAX_ZIP_BYTES)
            refuse(escaped(con::quotedText(name)) + " is too large for a course's file");
        zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (!file) refuse(zipError(archive.get()));
        std::string bytes(static_cast<std::size_t>(st.size), '\0');
        const zip_int64_t n = zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        // A short read or an error (-1) refuses the zip, so no partly filled file is written.
        if (n != static_cast<zip_int64_t>(bytes.size()))
            refuse(escaped(con::quotedText(name)) + " cannot be read");
        const fs::path target = folder / name;
        fs::create_directories(target.parent_path());
        // Works because the folder starts empty: a file already there can only have come from an
        // earlier entry.
        if (fs::exists(target)) refuse(escaped(con::quotedText(name)) + " is in it twice");
        replaceFileIn(target.parent_path(), target.filename().string(), bytes);
    }
#endif
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "glenbrassie-course.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error(std::string("cannot make a temporary folder (") +
                                 std::strerror(errno) + ")");
    // Set only once the folder exists; when the constructor throws, the destructor does not run.
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Uses the form that reports by error code, because an exception leaving a destructor would
    // end the program.
    fs::remove_all(path, ignored);
}

std::vector<std::string> installCourse(const fs::path& given, const fs::path& drive) {
    // Lives to the end of the function, so the unpacked files remain while disk points at them.
    std::optional<ScratchFolder> scratch;
    fs::path disk = given;
    if (isZipFile(given)) {
        scratch.emplace();
        unpackCourse(given, scratch->path);
        disk = scratch->path;
    } else if (!fs::is_directory(given)) {
        throw std::runtime_error(given.string() + " is neither a course folder nor a course zip");
    }
    const CheckReport report = checkDisk(disk);
    if (!report.problems.empty())
        throw std::runtime_error(
            given.string() + " is not a sound course; nothing was changed:" + problemsText(report));
    const DiskCourse c = readDiskCourse(disk);

    // Read whole before the drive is touched.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, path] : courseFiles(disk, c)) {
        const FileRead read = readRegularFile(path, MAX_PICTURE_FILE_BYTES);
        if (!read.problem.empty()) throw std::runtime_error(path.string() + " " + read.problem);
        files.emplace_back(name, read.bytes);
    }

    fs::create_directories(drive);
    std::vector<std::string> said;
    std::string oldName;
    std::size_t oldHoles = 0;
    if (fs::exists(fileInFolder(drive, "COURSE.DAT"))) {
        try {
            const DiskCourse old = readDiskCourse(drive);
            // The old name is about to become part of file names, so an invalid one is treated as
            // no old course.
            if (validCourseName(old.name)) {
                oldName = old.name;
                oldHoles = old.holes.size();
            }
        } catch (const std::exception&) {  // a damaged course leaves nothing to keep aside
        }
    }
    const fs::path saved = fileInFolder(drive, "CONTINUE.GME");
    auto lower = [](std::string text) {
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return text;
    };
    // Names are matched as the game matches file names: without regard to case.
    const bool otherCourse = !oldName.empty() && lower(oldName) != lower(c.name);
    // With OAK on the drive and ELM coming, CONTINUE.GME becomes OAK.GME here; later ELM.GME, if
    // there, becomes CONTINUE.GME. This comes before any course file is replaced, so a refusal
    // leaves the old course whole.
    if (otherCourse && fs::exists(saved)) {
        const fs::path aside = drive / (oldName + ".GME");
        // exists follows links and misses a dangling one, hence the second test.
        if (fs::exists(aside) || fs::is_symlink(aside))
            throw std::runtime_error("the round stored on " + drive.string() + " for " + oldName +
                                     " cannot be kept aside: " + aside.string() +
                                     " is there already; nothing was changed");
        fs::rename(saved, aside);
        said.push_back("kept the round stored for " + oldName + " as " + aside.string());
    }
    for (const auto& [name, bytes] : files) {
        // A file of the same name spelt otherwise would be found by the game first.
        const fs::path existing = fileInFolder(drive, name);
        if (existing.filename() != name) fs::remove(existing);
        replaceFileIn(drive, name, bytes);
    }
    if (otherCourse)
        for (std::size_t hole = 1; hole <= oldHoles; ++hole)
            for (bool even : {true, false})
                fs::remove(
                    fileInFolder(drive, pictureFileName(oldName, static_cast<int>(hole), even)));
    // Runs after the other course's round has been moved away, which frees the name. A round still
    // in CONTINUE.GME is not overwritten.
    const fs::path kept = fileInFolder(drive, c.name + ".GME");
    if (fs::exists(kept) && !fs::exists(fileInFolder(drive, "CONTINUE.GME"))) {
        fs::rename(kept, drive / "CONTINUE.GME");
        said.push_back("the round stored for " + c.name + " is back on the drive");
    }
    // Put in front, so that the main result comes before the notes on stored rounds.
    said.insert(said.begin(),
                "put " + c.name + " (" + counted(static_cast<long>(c.holes.size()), "hole") +
                    ") on " + drive.string());
    return said;
}

}  // namespace course
