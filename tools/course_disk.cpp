#include "course_disk.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "course_files.h"
#include "course_png.h"
#include "course_render.h"
#include "files/files.h"
#include "platform/machine/pixels.h"
#include "tool_console.h"

namespace course {

namespace fs = std::filesystem;

std::string pictureFileName(const std::string& courseName, int hole, bool evenRows) {
    return courseName + (evenRows ? ".u" : ".l") + std::to_string(hole);
}

ClubFile buildCourse(const CourseSource& source, const fs::path& sourceFolder, const fs::path& out,
                     std::vector<std::string>* warnings) {
    fs::create_directories(out);
    // The console's writer would put a file in place of a device or FIFO of the name: every
    // name the build writes is looked at before the first is written.
    std::vector<std::string> names{"COURSE.DAT"};
    for (const HoleSource& h : source.holes)
        for (bool even : {true, false})
            names.push_back(pictureFileName(source.name, h.number, even));
    for (const std::string& name : names) refuseNonRegularTarget(fileInFolder(out, name));
    const fs::path clubs = sourceFolder / "distance.clb";
    const bool copyClubs = fs::exists(clubs) || fs::is_symlink(clubs);
    FileRead read;
    if (copyClubs) {
        // Read, within its bound, before anything is written.
        read = readRegularFile(clubs, MAX_CLUB_FILE_BYTES);
        if (!read.problem.empty()) throw std::runtime_error(clubs.string() + ": " + read.problem);
        refuseNonRegularTarget(out / "distance.clb");
    }
    // The painted pictures are read before anything is written: a bad one stops the build.
    std::vector<con::FrameBuffer> pictures(source.holes.size());
    for (const HoleSource& h : source.holes) {
        if (h.picture.empty()) continue;
        const PictureImport picture = importPicturePng(sourceFolder / h.picture);
        if (const std::string far = farOffReport(picture); !far.empty() && warnings)
            warnings->push_back(h.file + ": " + h.picture + ": " + far +
                                "; each is taken as the nearest");
        pictures[static_cast<std::size_t>(h.number - 1)] = picture.frame;
    }
    ToolConsole tool(out);
    con::setGraphicsMode();

    // One hole a line: spare, length, tee x, tee y, pin x, pin y, par.
    con::ItemFile file = con::openItemFile("a:COURSE.DAT", con::FileMode::Output);
    con::writeText(file, source.name);
    con::writeLineEnd(file);
    con::writeText(file, std::to_string(source.holes.size()));
    con::writeLineEnd(file);
    for (const HoleSource& h : source.holes) {
        const int length = holeLength(h);
        con::writeText(file,
                       spareItem(h) + "," + std::to_string(length) + "," + std::to_string(h.tee.x) +
                           "," + std::to_string(h.tee.y) + "," + std::to_string(h.pin.x) + "," +
                           std::to_string(h.pin.y) + "," + std::to_string(h.par));
        con::writeLineEnd(file);
    }
    con::closeItemFile(file);

    for (const HoleSource& h : source.holes) {
        if (!h.picture.empty()) {
            // A painted hole is the painter's: nothing is drawn over it.
            tool.console.screen.frame = pictures[static_cast<std::size_t>(h.number - 1)];
        } else {
            drawHole(h);
        }
        con::saveScreenImage("a:" + pictureFileName(source.name, h.number, true), EVEN_ROWS_OFFSET,
                             PICTURE_BYTES);
        con::saveScreenImage("a:" + pictureFileName(source.name, h.number, false), ODD_ROWS_OFFSET,
                             PICTURE_BYTES);
    }

    if (copyClubs) {
        // Not fs::copy_file, which writes through a link in OUT to wherever it points.
        replaceFileIn(out, "distance.clb", read.bytes);
        return ClubFile::Copied;
    }
    // One already in OUT may hold values its player saved; it is not overwritten.
    if (fs::exists(out / "distance.clb") || fs::is_symlink(out / "distance.clb"))
        return ClubFile::Kept;
    glen::GameState clubsOnly;
    clubsOnly.clubYards = DEFAULT_CLUB_YARDS;
    glen::saveClubTable(clubsOnly);
    return ClubFile::Default;
}

DiskCourse readDiskCourse(const fs::path& disk) {
    // The console's reader would wait on a FIFO and read a device without end: what is not a
    // bounded regular file is refused before it looks.
    const FileRead read = readRegularFile(fileInFolder(disk, "COURSE.DAT"), MAX_COURSE_FILE_BYTES);
    if (read.exists && !read.problem.empty())
        throw std::runtime_error("COURSE.DAT " + read.problem);
    ToolConsole tool(disk);
    DiskCourse course;
    con::ItemFile file = con::openItemFile("a:COURSE.DAT", con::FileMode::Input);
    try {
        course.name = con::readItem(file);
        course.holeCount = con::readItem(file);
        // The game reads while the hole number does not exceed the count; a count far beyond
        // the 19 rows is read only as far as the file goes.
        const float count = std::min(con::textValue(course.holeCount), 1000.0f);
        for (int hole = 1; hole <= count; ++hole) {
            std::array<std::string, 7> items;
            for (std::string& item : items) item = con::readItem(file);
            course.holes.push_back(items);
        }
    } catch (const con::ConsoleError& e) {
        if (e.number != con::INPUT_PAST_END) throw;
        course.endedEarly = true;
    }
    con::closeItemFile(file);
    return course;
}

PictureFile readPictureFile(const fs::path& path) {
    PictureFile picture;
    const FileRead read = readRegularFile(path, MAX_PICTURE_FILE_BYTES);
    picture.exists = read.exists;
    if (!read.exists) return picture;
    if (!read.problem.empty()) {
        picture.problem = read.problem;
        return picture;
    }
    const std::string& data = read.bytes;
    if (data.size() < 7 || static_cast<std::uint8_t>(data[0]) != 0xFD) {
        picture.problem = "is not a screen-image file";
        return picture;
    }
    const std::size_t length =
        static_cast<std::uint8_t>(data[5]) | static_cast<std::uint8_t>(data[6]) << 8;
    if (data.size() - 7 < length) {
        picture.problem = "is shorter than its header says";
        return picture;
    }
    picture.bytes.assign(data.begin() + 7, data.begin() + 7 + static_cast<std::ptrdiff_t>(length));
    if (length > PICTURE_BYTES)
        picture.problem = "holds " + std::to_string(length) + " bytes, more than the " +
            std::to_string(PICTURE_BYTES) + " of a picture";
    return picture;
}

con::FrameBuffer loadHolePicture(const fs::path& disk, const std::string& courseName, int hole) {
    con::FrameBuffer frame{};
    for (bool even : {true, false}) {
        const PictureFile p =
            readPictureFile(fileInFolder(disk, pictureFileName(courseName, hole, even)));
        const std::size_t offset = even ? EVEN_ROWS_OFFSET : ODD_ROWS_OFFSET;
        const std::size_t n = std::min<std::size_t>(p.bytes.size(), PICTURE_BYTES);
        std::copy_n(p.bytes.begin(), n, frame.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return frame;
}

std::uint8_t byteAt(const con::FrameBuffer& frame, int x, int y) {
    return frame[static_cast<std::size_t>(con::pixels::byteOffset(x, y))];
}

int pixelAt(const con::FrameBuffer& frame, int x, int y) {
    return con::pixels::pixelOf(frame, x, y);
}

void setPixelIn(con::FrameBuffer& frame, int x, int y, int colour) {
    std::uint8_t& b = frame[static_cast<std::size_t>(con::pixels::byteOffset(x, y))];
    const int shift = con::pixels::bitShift(x);
    b = static_cast<std::uint8_t>((b & ~(3 << shift)) | (colour & 3) << shift);
}

void saveHolePicture(const con::FrameBuffer& frame, const fs::path& disk,
                     const std::string& courseName, int hole) {
    ToolConsole tool(disk);
    con::setGraphicsMode();
    tool.console.screen.frame = frame;
    con::saveScreenImage("a:" + pictureFileName(courseName, hole, true), EVEN_ROWS_OFFSET,
                         PICTURE_BYTES);
    con::saveScreenImage("a:" + pictureFileName(courseName, hole, false), ODD_ROWS_OFFSET,
                         PICTURE_BYTES);
}

std::optional<double> plainNumber(const std::string& text) {
    // Blanks, a sign, digits with at most one point, blanks: "12", " -3.5 ", ".5", "7.". The
    // game's number syntax, without the exponent the course files never use.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t first = 0, end = text.size();
    while (first < end && blank(text[first])) ++first;
    while (end > first && blank(text[end - 1])) --end;
    const std::string_view number = std::string_view(text).substr(first, end - first);
    if (!con::isNumberText(number) || number.find_first_of("eEdD") != std::string_view::npos)
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);  // a number of 400 digits is infinity, not a throw
}

}  // namespace course
