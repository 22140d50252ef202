// A course travels as one zip: pack writes it, build, install and the launcher take it, and
// what it unpacks stays inside its folder. A painted hole in a source is taken as painted.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>

#include "course_check.h"
#include "course_disk.h"
#include "course_pack.h"
#include "course_png.h"
#include "course_preview.h"
#include "course_source.h"
#include "robot/game_run.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// A zip of the given entries, written with libzip as any packer would.
void writeZip(const fs::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries)
        ASSERT_GE(
            zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), 0),
            0);
    ASSERT_EQ(zip_close(z), 0);
}

// Packed, then built from the zip: the same course, file for file; installed from the zip:
// the same disk files on the drive.
TEST(CoursePack, ABuildFromThePackedZipGivesTheSameCourse) {
    harness::DuoCourse duo;
    harness::TempDir work;
    const fs::path zip = work.path / "duo.zip";
    course::packCourse(duo.disk.path, zip);
    ASSERT_TRUE(course::isZipFile(zip));

    const harness::ToolRun built = harness::runCourseTool("build '" + zip.string() + "' '" +
                                                          (work.path / "again").string() + "'");
    ASSERT_EQ(built.status, 0) << built.err;
    course::installCourse(zip, work.path / "drive");
    for (const char* name : {"COURSE.DAT", "DUO.u1", "DUO.l1", "DUO.u2", "DUO.l2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(harness::readFile(work.path / "again" / name),
                  harness::readFile(duo.disk.path / name));
        EXPECT_EQ(harness::readFile(work.path / "drive" / name),
                  harness::readFile(duo.disk.path / name));
    }
}

// Nothing of a zip lands outside its folder, and a zip that is no course's is refused whole.
TEST(CoursePack, RefusesAZipThatIsNoCoursesWhole) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* said;
    };
    const Case cases[] = {
        {"a path that climbs out",
         {{"COURSE.DAT", "X\r\n"}, {"../escaped", "x"}},
         "\"../escaped\""},
        {"a hidden file", {{".profile", "x"}}, "\".profile\""},
        {"a folder too deep", {{"holes/deep/x.png", "x"}}, "\"holes/deep/x.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir work;
        writeZip(work.path / "bad.zip", c.entries);
        try {
            course::unpackCourse(work.path / "bad.zip", work.path / "out");
            ADD_FAILURE() << "unpacked";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(work.path / "escaped"));
    }
}

// install refuses an unsound course and leaves the drive as it was; a round stored for the
// drive's old course is kept aside and comes back with it.
TEST(CoursePack, InstallKeepsTheDrivesStoredRoundWithItsCourse) {
    harness::DuoCourse duo;
    harness::TempDir work;
    const fs::path drive = work.path / "drive";
    course::installCourse(duo.disk.path, drive);
    harness::writeFile(drive / "CONTINUE.GME", " 0 , 0 ,ANN, 0 \r\n");

    harness::TempDir broken;
    harness::buildDuo(broken.path);
    harness::replaceInFile(broken.path / "COURSE.DAT", ",50,5", ",50,9");
    EXPECT_THROW(course::installCourse(broken.path, drive), std::runtime_error);
    EXPECT_EQ(harness::readFile(drive / "CONTINUE.GME"), " 0 , 0 ,ANN, 0 \r\n");

    // TRIO: DUO under another name.
    harness::TempDir trio;
    for (const char* file : {"COURSE.DAT", "u1", "l1", "u2", "l2"}) {
        const std::string from = file[0] == 'C' ? file : std::string("DUO.") + file;
        const std::string to = file[0] == 'C' ? file : std::string("TRIO.") + file;
        fs::copy_file(duo.disk.path / from, trio.path / to);
    }
    harness::replaceInFile(trio.path / "COURSE.DAT", "DUO", "TRIO");
    course::installCourse(trio.path, drive);
    EXPECT_FALSE(fs::exists(drive / "CONTINUE.GME"));
    EXPECT_FALSE(fs::exists(drive / "DUO.u1"));
    EXPECT_EQ(harness::readFile(drive / "DUO.GME"), " 0 , 0 ,ANN, 0 \r\n");
    course::installCourse(duo.disk.path, drive);
    EXPECT_EQ(harness::readFile(drive / "CONTINUE.GME"), " 0 , 0 ,ANN, 0 \r\n");
    EXPECT_FALSE(fs::exists(drive / "TRIO.u1"));
}

// A hole whose source names a picture is stored as painted: no tee box or green drawn over.
TEST(CourseSourcePicture, BuildTakesAPaintedHoleAsItIs) {
    harness::DuoCourse duo;
    harness::TempDir source;
    fs::create_directories(source.path / "holes");
    harness::writeFile(source.path / "course.txt", "name PAINT\n");
    con::FrameBuffer painted = duo.hole(1);
    course::setPixelIn(painted, 40, 60, 3);  // where the tee box would be drawn
    course::writePicturePng(source.path / "holes" / "01.png", painted, 0);
    harness::writeFile(source.path / "holes" / "01.hole",
                       "name Pond\npar 5\ntee 40 60\nvia 160 110\npin 270 50\n"
                       "picture holes/01.png\n");
    harness::TempDir out;
    course::buildCourse(course::readCourseSource(source.path), source.path, out.path);
    EXPECT_EQ(course::loadHolePicture(out.path, "PAINT", 1), painted);
    EXPECT_NE(harness::readFile(out.path / "COURSE.DAT").find("Pond|160 110,511,40,60,270,50,5"),
              std::string::npos);

    for (const char* bad : {"picture ../outside.png", "picture /etc/x.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(course::parseHole(std::string("name A\npar 3\ntee 9 9\npin 99 99\n") + bad,
                                       "holes/01.hole"),
                     course::SourceError);
    }
}

// The preview is the game's own screen at the first stroke, with the ball on the tee.
TEST(CoursePreview, ShowsTheHoleAsTheGameDoesWithTheBallOnTheTee) {
    harness::DuoCourse duo;
    const con::ScreenState screen = course::previewScreen(duo.disk.path, 2);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(course::pixelAt(screen.frame, 60 + dx, 40 + dy), 3);
    EXPECT_EQ(robot::screenRow(screen, 1).substr(0, 11), " DUO      2");
    const harness::ToolRun missing =
        harness::runCourseTool("preview '" + duo.disk.path.string() + "' 3 --png /dev/null");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("the course has 2 holes, no hole 3"), std::string::npos);
}

}  // namespace
