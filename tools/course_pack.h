// A course in one zip file, to give to another player: the data disk (COURSE.DAT and the
// pictures) to play it, and a source of it (course.txt, holes/NN.hole naming holes/NN.png) to
// build it again or change it. The game's launcher, the page and `build` all take it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace course {

// What a course zip may hold at most: a few dozen small files.
constexpr std::size_t MAX_ZIP_ENTRIES = 256;
constexpr std::size_t MAX_ZIP_ENTRY_BYTES = 8u << 20;
constexpr std::size_t MAX_ZIP_BYTES = 64u << 20;

// Packs the course in DISK, which must pass the check, into FILE (written whole or not at
// all). Throws std::runtime_error, with the check's problems when it does not pass.
void packCourse(const std::filesystem::path& disk, const std::filesystem::path& zip);

// Whether a path names a zip file rather than a folder.
bool isZipFile(const std::filesystem::path& path);

// Unpacks a course zip into an empty folder. Only plain names and holes/NAME are taken, all
// under one folder or none; anything else (a path that climbs out, a link, too many or too
// large entries) refuses the whole zip. Throws std::runtime_error.
void unpackCourse(const std::filesystem::path& zip, const std::filesystem::path& folder);

// A folder of its own under the system's temporary folder, removed with this object.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

// Puts the course COURSE (a data-disk folder or a course zip) on the player's drive folder
// DRIVE, after checking it as `check` does: refused whole, with the check's problems, when it
// is unsound. The old course's files go; a round stored on the drive for another course is
// kept aside as OLDNAME.GME, and a round kept aside for this course comes back. Returns what
// was done, a line for each.
std::vector<std::string> installCourse(const std::filesystem::path& course,
                                       const std::filesystem::path& drive);

}  // namespace course
