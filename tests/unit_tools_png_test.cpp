// Hole pictures out to PNG and back: exact for the tool's own indexed files, nearest colour
// for any other picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "course_disk.h"
#include "course_png.h"
#include "course_source.h"
#include "platform/media/png_file.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Duo = harness::DuoCourse;

TEST(CourseToolPng, ExportThenImportGivesTheSamePictureFiles) {
    Duo duo;
    harness::TempDir work;
    const fs::path png = work.path / "pond.png";
    const con::FrameBuffer pond = course::loadHolePicture(duo.disk.path, "DUO", 1);
    course::writePicturePng(png, pond, 0);
    // Hole 1's picture becomes hole 2's: its files must then equal hole 1's byte for byte.
    course::saveHolePicture(course::readPicturePng(png), duo.disk.path, "DUO", 2);
    for (const char* bank : {".u", ".l"})
        EXPECT_EQ(harness::readFile(duo.disk.path / (std::string("DUO") + bank + "2")),
                  harness::readFile(duo.disk.path / (std::string("DUO") + bank + "1")))
            << bank;
}

// An RGB picture painted in either palette's colours, slightly off, comes back as the same
// pixel values; the palette is found from the picture.
TEST(CourseToolPng, AnRgbPictureTakesTheNearestColoursOfItsPalette) {
    Duo duo;
    const con::FrameBuffer pond = course::loadHolePicture(duo.disk.path, "DUO", 1);
    for (int palette : {0, 1}) {
        SCOPED_TRACE(palette);
        con::RgbImage image{con::SCREEN_WIDTH, con::SCREEN_HEIGHT, {}};
        for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
            for (int x = 0; x < con::SCREEN_WIDTH; ++x) {
                const std::uint32_t c = course::holeColour(palette, course::pixelAt(pond, x, y));
                const std::uint32_t red = std::min<std::uint32_t>(255, (c >> 16) + 9);
                image.pixels.push_back((red << 16) | (c & 0xFFFF));  // a little redder
            }
        harness::TempDir work;
        con::writePng((work.path / "rgb.png").string(), image);
        EXPECT_EQ(course::readPicturePng(work.path / "rgb.png"), pond);
    }
}

TEST(CourseToolPng, RefusesPicturesThatAreNot320By200) {
    harness::TempDir work;
    con::RgbImage small{100, 50, std::vector<std::uint32_t>(std::size_t{100} * 50, 0x0000AA)};
    con::writePng((work.path / "small.png").string(), small);
    try {
        course::readPicturePng(work.path / "small.png");
        FAIL() << "a small picture was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("the picture is 100x50, not 320x200"),
                  std::string::npos)
            << e.what();
    }
    // Not a PNG at all, or its signature cut short: the tool's own words, as its help has them.
    for (const char* bytes : {"not a picture at all", "\x89PNG"}) {
        SCOPED_TRACE(bytes);
        harness::writeFile(work.path / "text.png", bytes);
        try {
            course::readPicturePng(work.path / "text.png");
            ADD_FAILURE() << "a text was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      (work.path / "text.png").string() + ": not a PNG file");
        }
    }
}

// An indexed picture of two table entries, every pixel 0 but one at (5, 10), whose index is
// given: libpng writes an index beyond the table when told not to check.
void writeTwoColourPng(const fs::path& path, int odd) {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, con::SCREEN_WIDTH, con::SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color table[2] = {{0, 0, 0xAA}, {0, 0xAA, 0}};
    png_set_PLTE(png, info, table, 2);
    png_write_info(png, info);
    std::vector<png_byte> row(con::SCREEN_WIDTH, 0);
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y) {
        row[5] = static_cast<png_byte>(y == 10 ? odd : 0);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// An index with no entry in the table has no colour: the picture is refused with the pixel
// named, not taken with a colour made up for it.
TEST(CourseToolPng, RefusesAnIndexBeyondItsTable) {
    harness::TempDir work;
    const fs::path png = work.path / "two.png";
    writeTwoColourPng(png, 1);
    EXPECT_EQ(course::pixelAt(course::readPicturePng(png), 5, 10), 1);
    writeTwoColourPng(png, 3);
    try {
        course::readPicturePng(png);
        FAIL() << "an index beyond the table was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  png.string() +
                      ": the pixel at (5, 10) has colour index 3, beyond its colour "
                      "table of 2");
    }
}

}  // namespace
