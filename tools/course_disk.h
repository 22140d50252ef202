// A data-disk folder: COURSE.DAT, two picture files per hole, and a club file beside them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "course/course.h"
#include "course_source.h"
#include "platform/console.h"
#include "state/game_state.h"

namespace course {

constexpr int EVEN_ROWS_OFFSET =
    glen::EVEN_ROWS_OFFSET;                             // the ".u" file: pixel rows 8, 10, ... 198
constexpr int ODD_ROWS_OFFSET = glen::ODD_ROWS_OFFSET;  // the ".l" file: pixel rows 9, 11, ... 199
constexpr int PICTURE_BYTES = 7680;                     // 96 bank rows of 80 bytes
// What the tool reads of a file at most: a screen-image header's length is 16 bits, and the
// course and club files are a few lines. Larger files are refused unread.
constexpr std::size_t MAX_PICTURE_FILE_BYTES = 7 + 65535 + 1;
constexpr std::size_t MAX_COURSE_FILE_BYTES = 1 << 20;
constexpr std::size_t MAX_CLUB_FILE_BYTES = 1 << 16;

// The club values the game ships with (course/glenlink/distance.clb), Driver to Putter.
constexpr std::array<float, glen::CLUB_COUNT> DEFAULT_CLUB_YARDS = {
    250, 235, 220, 210, 200, 200, 190, 180, 170, 160, 150, 140, 130, 120, 110, 90, 30};

// Where the club file of a built course came from.
enum class ClubFile { Copied, Default, Kept };

// Renders the course source into OUT: COURSE.DAT and the picture files, and a distance.clb
// beside them, without which the game cannot start: the source's, else one already in OUT,
// else the default yardages. A painted hole's far-off pixels are told in `warnings`. Throws
// SourceError, con::ConsoleError or std::runtime_error (a picture that cannot be read).
ClubFile buildCourse(const CourseSource& source, const std::filesystem::path& sourceFolder,
                     const std::filesystem::path& out,
                     std::vector<std::string>* warnings = nullptr);

// The file name of a hole picture in a disk folder: "GLENLINK.u7" or "GLENLINK.l7".
std::string pictureFileName(const std::string& courseName, int hole, bool evenRows);

// COURSE.DAT as its items were written, read with the console's item reader.
struct DiskCourse {
    std::string name;
    std::string holeCount;                          // as text, to be checked
    std::vector<std::array<std::string, 7>> holes;  // items 1-7 of each hole read
    bool endedEarly = false;                        // the file ended before every item was read
};
// Throws con::ConsoleError when the file cannot be read at all, std::runtime_error when it is
// no regular file or far too large.
DiskCourse readDiskCourse(const std::filesystem::path& disk);

// A screen-image file: its header and bytes, or why it is no picture.
struct PictureFile {
    bool exists = false;
    std::string problem;              // empty when the file is a sound picture
    std::vector<std::uint8_t> bytes;  // the bytes after the header
};
PictureFile readPictureFile(const std::filesystem::path& path);

// The whole screen of a hole as the game shows it after set-up, rows 0-7 cleared.
// Missing or unsound files leave their rows at colour 0.
con::FrameBuffer loadHolePicture(const std::filesystem::path& disk, const std::string& courseName,
                                 int hole);

// Pixel colour 0-3 of a frame buffer.
int pixelAt(const con::FrameBuffer& frame, int x, int y);
void setPixelIn(con::FrameBuffer& frame, int x, int y, int colour);
// The byte that holds pixel (x, y), as the lie test finds it.
std::uint8_t byteAt(const con::FrameBuffer& frame, int x, int y);

// Stores a frame's rows 8-199 as the hole's two picture files, through the console.
void saveHolePicture(const con::FrameBuffer& frame, const std::filesystem::path& disk,
                     const std::string& courseName, int hole);

// A plain decimal number and nothing else but blanks around it.
std::optional<double> plainNumber(const std::string& text);

}  // namespace course
