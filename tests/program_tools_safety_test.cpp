// The course tool and what it is given: links it must not write through, files that are no
// files, values beyond range and bytes that would command the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "course_check.h"
#include "course_disk.h"
#include "course_files.h"
#include "course_maps.h"
#include "course_png.h"
#include "course_robot.h"
#include "course_source.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using harness::runCourseTool;

using harness::buildDuo;
using harness::DUO_SOURCE;
using harness::replaceInFile;

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// A file the tool writes may already be there as a link to a file outside its folder: the
// link is replaced by the new file, and the file outside stays as it was.
TEST(CourseToolSafety, WritesReplaceLinksInsteadOfWritingThroughThem) {
    const struct {
        const char* name;
        const char* linked;  // the name in the folder that links outside
        std::function<void(const fs::path& folder)> write;
    } cases[] = {
        {"build's club file", "distance.clb", [](const fs::path& out) { buildDuo(out); }},
        {"build's course file", "COURSE.DAT", [](const fs::path& out) { buildDuo(out); }},
        {"build's picture", "DUO.u2", [](const fs::path& out) { buildDuo(out); }},
        {"a map", "hole01.png",
         [](const fs::path& maps) {
             harness::TempDir disk;
             buildDuo(disk.path);
             course::writeMaps(disk.path, course::analyseDisk(disk.path, {glen::HandicapClass::A}),
                               maps);
         }},
        {"the map page", "index.html",
         [](const fs::path& maps) {
             harness::TempDir disk;
             buildDuo(disk.path);
             course::writeMaps(disk.path, course::analyseDisk(disk.path, {glen::HandicapClass::A}),
                               maps);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir work;
        const fs::path folder = work.path / "out", outside = work.path / "precious.txt";
        fs::create_directories(folder);
        harness::writeFile(outside, "not to be touched\n");
        fs::create_symlink(outside, folder / c.linked);
        c.write(folder);
        EXPECT_EQ(harness::readFile(outside), "not to be touched\n");
        EXPECT_FALSE(fs::is_symlink(folder / c.linked));
        EXPECT_TRUE(fs::is_regular_file(folder / c.linked));
        for (const auto& entry : fs::directory_iterator(folder))  // no temporary left behind
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
    harness::TempDir work;
    const fs::path out = work.path / "out";
    fs::create_directories(out);
    fs::create_symlink(work.path / "elsewhere.clb", out / "distance.clb");
    buildDuo(out);
    EXPECT_EQ(harness::readFile(out / "distance.clb"),
              harness::readFile(DUO_SOURCE / "distance.clb"));
    EXPECT_FALSE(fs::exists(work.path / "elsewhere.clb"));
}

// A file the tool writes may already be there as a device or a FIFO: it is refused, with
// nothing written, rather than replaced by a file (a device node gone is a broken system).
TEST(CourseToolSafety, WritesRefuseTargetsThatAreNoRegularFiles) {
    const struct {
        const char* name;
        const char* fifo;  // the name in OUT made a FIFO
        bool build;        // build into OUT, else export hole 1 of a built DUO to OUT/fifo
    } cases[] = {
        {"export's PNG", "hole.png", false},
        {"build's course file", "COURSE.DAT", true},
        {"build's picture", "DUO.l2", true},
        {"build's club file", "distance.clb", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir work;
        const fs::path out = work.path / "out";
        fs::create_directories(out);
        ASSERT_EQ(::mkfifo((out / c.fifo).c_str(), 0644), 0);
        std::string args;
        if (c.build) {
            args = "build " + DUO_SOURCE.string() + " " + out.string();
        } else {
            buildDuo(work.path / "disk");
            args = "export " + (work.path / "disk").string() + " 1 " + (out / c.fifo).string();
        }
        const harness::ToolRun run = runCourseTool(args);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.err.find((out / c.fifo).string() + ": is not a regular file"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fs::is_fifo(out / c.fifo));
        for (const auto& entry : fs::directory_iterator(out))  // nothing else written
            EXPECT_EQ(entry.path().filename(), c.fifo);
    }
}

// The source of a course is read within bounds too: a hole file or course file that is a
// FIFO, or a link to a huge (sparse) file, ends the build with its message, at once.
TEST(CourseToolSafety, SourceFilesThatAreNoFilesAreRefusedUnread) {
    const struct {
        const char* name;
        const char* file;  // in the source folder
        std::function<void(const fs::path& at, const fs::path& work)> make;
        const char* problem;
    } cases[] = {
        {"a FIFO hole file", "holes/02.hole",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         ": is not a regular file"},
        {"a FIFO course file", "course.txt",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         ": is not a regular file"},
        {"a link to a sparse 3 GB hole file", "holes/01.hole",
         [](const fs::path& at, const fs::path& work) {
             harness::writeFile(work / "big", "");
             fs::resize_file(work / "big", std::uintmax_t{3} << 30);
             fs::create_symlink(work / "big", at);
         },
         ": is 3221225472 bytes, more than the "},
        {"a FIFO club file", "distance.clb",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         ": is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir work;
        const fs::path src = work.path / "src", out = work.path / "out";
        fs::copy(DUO_SOURCE, src, fs::copy_options::recursive);
        fs::remove(src / c.file);
        c.make(src / c.file, work.path);
        const harness::ToolRun run = runCourseTool("build " + src.string() + " " + out.string());
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.err.find((src / c.file).string() + c.problem), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out / "COURSE.DAT"));
    }
}

// What is not a regular file of a sensible size is refused at once, never waited on or read
// without end: a FIFO no one writes, a huge (sparse) file, a link to an endless device.
TEST(CourseToolSafety, PicturesThatAreNoFilesAreRefusedUnread) {
    const struct {
        const char* name;
        std::function<void(const fs::path& at)> make;
        const char* problem;
    } kinds[] = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         "is not a regular file"},
        {"a file of 1 GiB",
         [](const fs::path& at) {
             harness::writeFile(at, "");
             fs::resize_file(at, std::uintmax_t{1} << 30);
         },
         "is 1073741824 bytes, more than the "},
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "is not a regular file"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); },
         "is a folder, not a file"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        harness::TempDir disk;
        buildDuo(disk.path);
        fs::remove(disk.path / "DUO.l2");
        k.make(disk.path / "DUO.l2");
        const course::CheckReport report = course::checkDisk(disk.path);
        ASSERT_EQ(report.problems.size(), 1u) << joined(report.problems);
        EXPECT_EQ(
            report.problems[0].rfind(std::string("hole 2: picture file DUO.l2 ") + k.problem, 0),
            0u)
            << report.problems[0];
        EXPECT_THROW(course::analyseDisk(disk.path, {glen::HandicapClass::A}), std::runtime_error);
        // The course file and a PNG to import likewise.
        fs::rename(disk.path / "DUO.l2", disk.path / "picture.png");
        EXPECT_THROW(course::importPicturePng(disk.path / "picture.png"), std::runtime_error);
        fs::rename(disk.path / "COURSE.DAT", disk.path / "old.dat");
        fs::rename(disk.path / "picture.png", disk.path / "COURSE.DAT");
        const course::CheckReport course = course::checkDisk(disk.path);
        ASSERT_EQ(course.problems.size(), 1u) << joined(course.problems);
        EXPECT_EQ(course.problems[0].rfind(std::string("COURSE.DAT ") + k.problem, 0), 0u)
            << course.problems[0];
        const harness::ToolRun analyse = runCourseTool("analyse " + disk.path.string());
        EXPECT_EQ(analyse.status, 1) << analyse.err;
    }
}

// Pictures are found as the game finds them, whatever the case of their names, and only in the
// folder: a course name that leads out of it reads nothing there (a FIFO would hang the check).
TEST(CourseToolSafety, PicturesAreLookedForInTheFolderOnlyAsTheGameFindsThem) {
    harness::TempDir work;
    const fs::path disk = work.path / "disk";
    buildDuo(disk);
    fs::rename(disk / "DUO.u1", disk / "duo.U1");
    const course::CheckReport report = course::checkDisk(disk);
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    EXPECT_NO_THROW(course::analyseDisk(disk, {glen::HandicapClass::A}, {1}));

    ASSERT_EQ(::mkfifo((work.path / "DUO.u1").c_str(), 0644), 0);
    replaceInFile(disk / "COURSE.DAT", "DUO\r\n", "../DUO\r\n");
    const course::CheckReport outside = course::checkDisk(disk);
    ASSERT_FALSE(outside.problems.empty());
    EXPECT_EQ(outside.problems[0].rfind("the course name \"../DUO\" is not", 0), 0u);
}

// Values the game's numbers cannot hold are problems of the check, and the robot refuses the
// course rather than compute with them.
TEST(CourseToolSafety, ValuesBeyondRangeAreReportedAndRefused) {
    const struct {
        const char* name;
        const char* from;
        const char* to;
        const char* problem;
    } cases[] = {
        {"a tee at 1e10", ",60,40,140,70,3", ",10000000000,40,140,70,3",
         "hole 2: tee (10000000000, 40) lies outside the play area"},
        {"a par of 4e9", ",60,40,140,70,3", ",60,40,140,70,4000000000",
         "hole 2: the par 4000000000 is not a whole number from 1 to 9"},
        {"a par written 4e9", ",60,40,140,70,3", ",60,40,140,70,4e9",
         "hole 2: the par \"4e9\" is not a number"},
        {"a par of 0", ",60,40,140,70,3", ",60,40,140,70,0",
         "hole 2: the par 0 is not a whole number from 1 to 9"},
        {"a length of 3e10 yards", ",171,", ",30000000000,",
         "hole 2: the length of 30000000000 yards is not from 0 to 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir disk;
        buildDuo(disk.path);
        replaceInFile(disk.path / "COURSE.DAT", c.from, c.to);
        const course::CheckReport report = course::checkDisk(disk.path);
        bool found = false;
        for (const std::string& p : report.problems) found = found || p.rfind(c.problem, 0) == 0;
        EXPECT_TRUE(found) << joined(report.problems);
        try {
            course::analyseDisk(disk.path, {glen::HandicapClass::A});
            ADD_FAILURE() << "analysed";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
        const harness::ToolRun check = runCourseTool("check " + disk.path.string());
        EXPECT_EQ(check.status, 1);
        const harness::ToolRun analyse = runCourseTool("analyse " + disk.path.string());
        EXPECT_EQ(analyse.status, 1) << analyse.err;
        EXPECT_NE(analyse.err.find("the robot cannot play this course:"), std::string::npos)
            << analyse.err;
        // The other hole can still be analysed alone.
        EXPECT_EQ(runCourseTool("analyse --hole 1 --class A " + disk.path.string()).status, 0);
    }
}

// Texts from a course reach the terminal with their control bytes written out: an escape
// sequence in a course name or an item cannot clear the screen or retitle the window.
TEST(CourseToolSafety, CourseTextsArePrintedWithControlBytesEscaped) {
    EXPECT_EQ(course::escaped("A\x1b[2J\x07\\z\x7f\xe9"), "A\\x1b[2J\\x07\\x5cz\\x7f\\xe9");
    harness::TempDir disk;
    buildDuo(disk.path);
    replaceInFile(disk.path / "COURSE.DAT", "DUO\r\n", "\x1b]0;owned\x07\r\n");
    replaceInFile(disk.path / "COURSE.DAT", ",60,40,140,70,3", ",60,40,140,70,\x1b[2J");
    const harness::ToolRun check = runCourseTool("check " + disk.path.string());
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ((check.out + check.err).find('\x1b'), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("the course name \"\\x1b]0;owned\\x07\""), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("the par \"\\x1b[2J\" is not a number"), std::string::npos)
        << check.out;
    for (const char* command : {"analyse ", "export ", "import "}) {
        SCOPED_TRACE(command);
        const std::string args = std::string(command) == "analyse " ? disk.path.string()
            : std::string(command) == "export "
            ? disk.path.string() + " 1 " + (disk.path / "x.png").string()
            : (disk.path / "x.png").string() + " " + disk.path.string() + " 1";
        const harness::ToolRun run = runCourseTool(command + args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << run.err;
    }
    // A source file's words quoted in build's message.
    harness::TempDir src;
    fs::create_directories(src.path / "holes");
    harness::writeFile(src.path / "course.txt", "name ESC\n");
    harness::writeFile(src.path / "holes" / "01.hole",
                       "name A\npar 3\ntee 40 40\npin 100 40\n\x1b[2Jsplash 1 2\n");
    const harness::ToolRun build =
        runCourseTool("build " + src.path.string() + " " + (src.path / "out").string());
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.err.find("unknown keyword '\\x1b[2Jsplash'"), std::string::npos) << build.err;
}

}  // namespace
