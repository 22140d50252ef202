// Importing hole pictures painted elsewhere: every pixel by its colour, whatever table or kind
// of PNG the editor wrote, and pixels of no colour of the palette reported.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "course_disk.h"
#include "course_png.h"
#include "course_source.h"
#include "platform/media/png_file.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

using Duo = harness::DuoCourse;

// An indexed PNG of the given table and bit depth, its pixel (x, y) the entry index(x, y).
void writeIndexedPng(const fs::path& path, const std::vector<std::uint32_t>& table, int depth,
                     const std::function<int(int, int)>& index) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 320, 200, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    for (std::uint32_t c : table)
        entries.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                           static_cast<png_byte>(c)});
    png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    png_write_info(png, info);
    png_set_packing(png);
    std::vector<png_byte> row(320);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            row[static_cast<std::size_t>(x)] = static_cast<png_byte>(index(x, y));
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

std::vector<std::uint32_t> paletteColours(int palette) {
    std::vector<std::uint32_t> colours;
    for (int c = 0; c < 4; ++c) colours.push_back(course::holeColour(palette, c));
    return colours;
}

// However an editor stores the four colours, the picture is the same: the table's order, its
// size, the bit depth and an RGB file do not change what a pixel means.
TEST(CourseToolImport, EveryKindOfPngMeansItsColours) {
    Duo duo;
    const con::FrameBuffer pond = duo.hole(1);
    const auto pixel = [&](int x, int y) { return course::pixelAt(pond, x, y); };
    const std::vector<std::uint32_t> p0 = paletteColours(0), p1 = paletteColours(1);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> write;
        bool asIs;
        int palette;
    } cases[] = {
        {"export's own file", [&](const fs::path& f) { course::writePicturePng(f, pond, 0); }, true,
         0},
        {"export's own file in palette 1",
         [&](const fs::path& f) { course::writePicturePng(f, pond, 1); }, true, 1},
        {"the table reversed",
         [&](const fs::path& f) {
             writeIndexedPng(f, {p0[3], p0[2], p0[1], p0[0]}, 8,
                             [&](int x, int y) { return 3 - pixel(x, y); });
         },
         false, 0},
        {"two bits a pixel, the table shuffled",
         [&](const fs::path& f) {
             writeIndexedPng(f, {p1[3], p1[2], p1[0], p1[1]}, 2, [&](int x, int y) {
                 constexpr int entry[4] = {2, 3, 1, 0};
                 return entry[pixel(x, y)];
             });
         },
         false, 1},
        {"sixteen entries, the four colours among others",
         [&](const fs::path& f) {
             std::vector<std::uint32_t> table(16, 0x808080);
             for (int c = 0; c < 4; ++c)
                 table[static_cast<std::size_t>(4 * c + 1)] = p0[static_cast<std::size_t>(c)];
             writeIndexedPng(f, table, 4, [&](int x, int y) { return 4 * pixel(x, y) + 1; });
         },
         false, 0},
        {"RGB",
         [&](const fs::path& f) {
             con::RgbImage image{320, 200, {}};
             for (int y = 0; y < 200; ++y)
                 for (int x = 0; x < 320; ++x)
                     image.pixels.push_back(p1[static_cast<std::size_t>(pixel(x, y))]);
             con::writePng(f.string(), image);
         },
         false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir work;
        const fs::path png = work.path / "hole.png";
        c.write(png);
        const course::PictureImport picture = course::importPicturePng(png);
        EXPECT_EQ(picture.asIs, c.asIs);
        EXPECT_EQ(picture.palette, c.palette);
        EXPECT_EQ(picture.farOff, 0);
        EXPECT_TRUE(picture.frame == pond);
    }
}

// Shades that are none of the four colours are counted and the first named; the title rows
// are not looked at.
TEST(CourseToolImport, ReportsPixelsFarFromEveryColour) {
    Duo duo;
    const con::FrameBuffer pond = duo.hole(1);
    con::RgbImage image{320, 200, {}};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            image.pixels.push_back(course::holeColour(0, course::pixelAt(pond, x, y)));
    const auto paint = [&](int x, int y, std::uint32_t c) {
        image.pixels[static_cast<std::size_t>(y * 320 + x)] = c;
    };
    paint(5, 3, 0xFFFFFF);     // in the title rows
    paint(100, 50, 0x55FF55);  // a light green
    paint(30, 20, 0xAA2A00);   // halfway between red and brown
    paint(31, 20, 0xAA1000);   // near enough red: taken as red, not reported
    for (int x = 0; x < 7; ++x) paint(200 + x, 150, 0x777777);
    harness::TempDir work;
    con::writePng((work.path / "shaded.png").string(), image);
    const course::PictureImport picture = course::importPicturePng(work.path / "shaded.png", 0);
    EXPECT_EQ(picture.farOff, 9);
    ASSERT_EQ(picture.firstFarOff.size(), course::FAR_OFF_SHOWN);
    EXPECT_EQ(picture.firstFarOff[0], (std::array<int, 2>{30, 20}));
    EXPECT_EQ(picture.firstFarOff[1], (std::array<int, 2>{100, 50}));
    EXPECT_EQ(picture.firstFarOff[2], (std::array<int, 2>{200, 150}));
    EXPECT_EQ(course::pixelAt(picture.frame, 31, 20), 2);
    EXPECT_EQ(
        course::farOffReport(picture),
        "9 pixels are far from the four colours of palette 0 (more than 24 apart in RGB), the "
        "first at (30, 20), (100, 50), (200, 150), (201, 150), (202, 150)");
}

using harness::runCourseTool;

TEST(CourseToolImport, StrictRefusesAShadedPictureAndStoresNothing) {
    Duo duo;
    harness::TempDir work;
    con::RgbImage image{320, 200, std::vector<std::uint32_t>(320 * 200, course::holeColour(0, 1))};
    image.pixels[320 * 60 + 40] = 0x55FF55;
    const fs::path png = work.path / "shaded.png";
    con::writePng(png.string(), image);
    const std::string before = duo.files(1);

    const harness::ToolRun strict =
        runCourseTool("import --strict " + png.string() + " " + duo.disk.path.string() + " 1");
    EXPECT_EQ(strict.status, 1) << strict.err;
    EXPECT_NE(strict.err.find("1 pixel is far from the four colours of palette 0"),
              std::string::npos)
        << strict.err;
    EXPECT_EQ(duo.files(1), before);

    const harness::ToolRun lenient =
        runCourseTool("import " + png.string() + " " + duo.disk.path.string() + " 1");
    EXPECT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_NE(
        lenient.err.find("warning: 1 pixel is far from the four colours of palette 0 (more than"
                         " 24 apart in RGB), the first at (40, 60)"),
        std::string::npos)
        << lenient.err;
    EXPECT_NE(duo.files(1), before);
}

// ImageMagick as Debian installs it (scripts/setup.sh).
std::string imageMagick() {
    for (const char* p :
         {"/usr/bin/convert-im6.q16", "/usr/bin/convert-im7.q16", "/usr/bin/convert"})
        if (fs::exists(p)) return p;
    return "";
}

// The course maker's round trip through an ordinary editor: export, save again unchanged (the
// editor reorders and trims the table, or writes RGB), import. The hole stays byte for byte.
TEST(CourseToolImport, AHoleSavedAgainByImageMagickComesBackUnchanged) {
    const std::string convert = imageMagick();
    ASSERT_FALSE(convert.empty())
        << "ImageMagick's convert is missing: scripts/setup.sh installs it";
    Duo duo;
    // Hole 2 with its burn dried up: without the hazard colour the editor leaves red out of the
    // table and moves brown forward into its place.
    con::FrameBuffer dry = duo.hole(2);
    for (int y = 8; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (course::pixelAt(dry, x, y) == 2) course::setPixelIn(dry, x, y, 1);
    course::saveHolePicture(dry, duo.disk.path, "DUO", 2);
    harness::TempDir work;
    for (int hole : {1, 2})
        for (const char* form : {"", "PNG24:", "PNG8:"})
            for (const char* palette : {"0", "1"}) {
                SCOPED_TRACE(std::to_string(hole) + " " + form + " palette " + palette);
                const std::string before = duo.files(hole);
                const fs::path exported = work.path / "h.png", copy = work.path / "h-copy.png";
                ASSERT_EQ(runCourseTool("export --palette " + std::string(palette) + " " +
                                        duo.disk.path.string() + " " + std::to_string(hole) + " " +
                                        exported.string())
                              .status,
                          0);
                ASSERT_EQ(
                    std::system(
                        (convert + " " + exported.string() + " " + form + copy.string()).c_str()),
                    0);
                const harness::ToolRun import =
                    runCourseTool("import --strict " + copy.string() + " " +
                                  duo.disk.path.string() + " " + std::to_string(hole));
                EXPECT_EQ(import.status, 0) << import.err;
                EXPECT_EQ(duo.files(hole), before);
            }
}

}  // namespace
