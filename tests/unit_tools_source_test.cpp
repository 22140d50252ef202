// Reading a hole's source: the data lines, the line of play, and mistakes named by file and line.
#include <gtest/gtest.h>

#include "course_disk.h"
#include "course_source.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using course::parseHole;
using course::SourceError;

TEST(CourseToolSource, ReadsAHole) {
    const course::HoleSource h = parseHole(
        "# a comment\n"
        "name  Auld Kirk\n"
        "par 4\n"
        "tee 40 108   # trailing comment\n"
        "via 100 60\n"
        "pin 214 42\n"
        "green 14\n"
        "paint rough\n"
        "disc sand 140 88 5\n"
        "band 2/0 6  148 8  164 130\n"
        "line 3 0 15 319 15 0x5555\n"
        "macro u1;l1;d2;\n",
        "holes/01.hole");
    EXPECT_EQ(h.name, "Auld Kirk");
    EXPECT_EQ(h.par, 4);
    EXPECT_EQ(h.tee.x, 40);
    EXPECT_EQ(h.pin.y, 42);
    ASSERT_EQ(h.via.size(), 1u);
    EXPECT_EQ(h.greenRadius, 14);
    ASSERT_EQ(h.commands.size(), 5u);
    EXPECT_EQ(h.commands[0].pattern.a, 1);
    EXPECT_EQ(h.commands[0].pattern.b, 0);
    EXPECT_EQ(h.commands[2].pattern.a, 2);
    EXPECT_EQ(h.commands[3].numbers.back(), 0x5555);
    EXPECT_EQ(h.commands[4].text, "u1;l1;d2;");
    EXPECT_EQ(course::spareItem(h), "Auld Kirk|100 60");

    std::vector<course::Point> via;
    ASSERT_TRUE(course::readViaPoints(course::spareItem(h), via));
    ASSERT_EQ(via.size(), 1u);
    EXPECT_EQ(via[0].x, 100);
    EXPECT_EQ(via[0].y, 60);
    // 2 yards a pixel along tee, dog-leg, pin: 2 * (76.84 + 115.41), rounded
    EXPECT_EQ(course::lengthInYards(course::lineOfPlay(h.tee, h.via, h.pin)), 384);
}

TEST(CourseToolSource, NamesTheLineOfEachMistake) {
    const std::string head = "name A\npar 3\ntee 40 40\npin 100 40\n";
    const struct {
        std::string text, message;
    } cases[] = {
        {head + "splash water 1 2 3\n", "holes/07.hole:5: unknown keyword 'splash'"},
        {head + "disc lava 1 2 3\n", "holes/07.hole:5: 'lava' is no pattern"},
        {head + "disc sand 1 2\n", "holes/07.hole:5: disc has the wrong count of numbers"},
        {head + "disc sand 1 2 -5\n", "holes/07.hole:5: disc needs radii of 0 or more"},
        {head + "disc sand 1 2 5 -1\n", "holes/07.hole:5: disc needs radii of 0 or more"},
        {head + "band sand 4 1 2 3\n", "holes/07.hole:5: band has the wrong count of numbers"},
        {head + "line 5 1 2 3 4\n", "holes/07.hole:5: '5' is no colour 0-3"},
        {head + "box sand 1 2 x 4\n", "holes/07.hole:5: 'x' is not a number"},
        {head + "disc sand 100 100 1e30\n",
         "holes/07.hole:5: '1e30' is not a number from -65535 to 65535"},
        {"name A\npar 3\ntee 40.5 40\n", "holes/07.hole:3: tee needs whole pixel numbers"},
        {"name A, the first\n", "holes/07.hole:1: a hole name may not hold a comma"},
        {"name A\npar 3\ntee 40 40\n", "holes/07.hole: no pin line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseHole(c.text, "holes/07.hole");
            ADD_FAILURE() << "no error";
        } catch (const SourceError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(CourseToolSource, CourseNamesMustNameFiles) {
    for (const char* good : {"GLENLINK", "A", "LINKS-2", "old_ones"})
        EXPECT_TRUE(course::validCourseName(good)) << good;
    for (const char* bad : {"", "GLENLINKS", "ST ANDY", "A.B", "A/B", "A:B"})
        EXPECT_FALSE(course::validCourseName(bad)) << bad;
}

}  // namespace

namespace {

// Shapes far larger than the screen, or of no size, draw what lies on the screen and no more.
TEST(CourseToolSource, HugeAndEmptyShapesAreCutToTheScreen) {
    harness::TempDir out;
    const fs::path src = out.path / "src";
    fs::create_directories(src / "holes");
    harness::writeFile(src / "course.txt", "name BIG\n");
    harness::writeFile(src / "holes" / "01.hole",
                       "name Big\npar 3\ntee 40 40\npin 100 40\n"
                       "disc water 160 100 60000\n"
                       "band sand 65535  -60000 -60000  60000 60000\n"
                       "box gorse -65535 -65535 65535 65535\n"
                       "disc sand 50 50 0 0\n"
                       "band path -4  10 10  20 20\n");
    course::buildCourse(course::readCourseSource(src), src, out.path / "disk");
    const con::FrameBuffer frame = course::loadHolePicture(out.path / "disk", "BIG", 1);
    EXPECT_EQ(course::pixelAt(frame, 0, 8), 3);  // the gorse covers everything, a 3/1 checkerboard
    EXPECT_EQ(course::pixelAt(frame, 1, 8), 1);
    EXPECT_EQ(course::pixelAt(frame, 319, 199), 3);
}

}  // namespace

namespace {

// A source folder of one plain hole and no club file.
void writeOneHoleSource(const fs::path& src) {
    fs::create_directories(src / "holes");
    harness::writeFile(src / "course.txt", "name ONE\n");
    harness::writeFile(src / "holes" / "01.hole",
                       "name First\npar 3\ntee 40 40\npin 100 40\npaint rough\n");
}

// The game cannot start without a club file in its folder, so a built course always has one:
// the source's, else the one its player may have saved in OUT, else the shipped values.
TEST(CourseToolSource, ABuiltCourseHasClubValuesToStartWith) {
    const std::string shipped =
        harness::readFile(fs::path(GLEN_SOURCE_DIR) / "course" / "glenlink" / "distance.clb");
    const std::string own =
        " 1 , 2 , 3 , 4 , 5 , 6 , 7 , 8 , 9 \r\n 10 , 11 , 12 , 13 , 14 , 15 , 16 , 17 \r\n";
    const struct {
        const char* name;
        bool inSource, inOut;
        course::ClubFile from;
        std::string clubs;
    } cases[] = {
        {"the source's", true, true, course::ClubFile::Copied, own},
        {"the one in OUT", false, true, course::ClubFile::Kept, own},
        {"the shipped values", false, false, course::ClubFile::Default, shipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir out;
        const fs::path src = out.path / "src", disk = out.path / "disk";
        writeOneHoleSource(src);
        fs::create_directories(disk);
        if (c.inSource) harness::writeFile(src / "distance.clb", own);
        if (c.inOut) harness::writeFile(disk / "distance.clb", c.inSource ? shipped : own);
        EXPECT_EQ(course::buildCourse(course::readCourseSource(src), src, disk), c.from);
        EXPECT_EQ(harness::readFile(disk / "distance.clb"), c.clubs);
    }
}

// A course made from a source of its own, as "Making courses" shows it, plays: the one hole
// is set up for the first stroke.
TEST(CourseToolSource, ACourseBuiltWithoutAClubFilePlays) {
    harness::TempDir out;
    const fs::path src = out.path / "src", disk = out.path / "disk";
    writeOneHoleSource(src);
    course::buildCourse(course::readCourseSource(src), src, disk);
    const harness::Result r = harness::run("n3 1{Enter}nROBOT{Enter}n1{Enter}1{Enter}{snap hole}",
                                           {"--disk", disk.string(), "--home", disk.string()});
    EXPECT_EQ(r.status, 3) << r.stderrText;
    EXPECT_NE(r.text("hole").find("Select Club"), std::string::npos) << r.text("hole");
}

}  // namespace

namespace {

// A form feed, a vertical tab or a carriage return is a blank like a space: a line of nothing
// else is empty, and between words it separates them.
TEST(CourseToolSource, EveryKindOfBlankIsABlank) {
    const std::string head = "name A\npar 3\ntee 40 40\npin 100 40\n";
    const struct {
        std::string text;
        std::size_t commands;
    } cases[] = {
        {head + "\f\n", 0},
        {head + "\v\n", 0},
        {head + " \f \v \r\n", 0},
        {"\f" + head + "\v\n", 0},
        {head + "disc\fsand\v1\r2\t3\n", 1},
        {head + "\vpaint rough\f\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const course::HoleSource h = parseHole(c.text, "holes/01.hole");
        EXPECT_EQ(h.name, "A");
        EXPECT_EQ(h.commands.size(), c.commands);
    }
    EXPECT_EQ(parseHole("name\fAuld\vKirk\r\npar 3\ntee 1 1\npin 2 2\n", "h").name, "Auld Kirk");
}

}  // namespace
