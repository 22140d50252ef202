// The course check: a sound two-hole disk passes, and each kind of damage is reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "course_check.h"
#include "course_disk.h"
#include "course_source.h"
#include "support/built_files.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

using harness::buildDuo;
using harness::DUO_SOURCE;
using harness::replaceInFile;

// Repaints a rectangle of one hole's stored picture by loading it, setting pixels and saving it
// under the same name. Both corners are inclusive, so equal corners paint exactly one pixel: 40,
// 60, 40, 60 touches only (40, 60). The disk must already hold the DUO pictures.
void paintPicture(const fs::path& disk, int hole, int x1, int y1, int x2, int y2, int colour) {
    con::FrameBuffer frame = course::loadHolePicture(disk, "DUO", hole);
    // The bounds are inclusive in both directions: 260, 40 to 280, 60 paints 21 by 21 pixels.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) course::setPixelIn(frame, x, y, colour);
    course::saveHolePicture(frame, disk, "DUO", hole);
}

// Puts each entry on its own line, for the message of a failed expectation; an empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(CourseToolCheck, ASoundCourseHasNoProblems) {
    harness::TempDir disk;
    buildDuo(disk.path);
    // buildDuo also lays down the club file, which is why even the notes must be empty here.
    const course::CheckReport report = course::checkDisk(disk.path);
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    EXPECT_TRUE(report.warnings.empty()) << joined(report.warnings);
    EXPECT_TRUE(report.notes.empty()) << joined(report.notes);
    // The totals are sums over the holes: par 5 and par 3 make 8, 511 and 171 yards make 682.
    EXPECT_EQ(report.summary, "DUO: 2 holes, par 8, 682 yards");
}

// The club file belongs to the game's folder rather than to the course: without one the
// check passes, but says that the game cannot start there.
TEST(CourseToolCheck, AMissingClubFileIsNotedOnly) {
    harness::TempDir disk;
    buildDuo(disk.path);
    fs::remove(disk.path / "distance.clb");
    const course::CheckReport report = course::checkDisk(disk.path);
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    // An ASSERT, because the next line indexes notes[0] and must not run on an empty list.
    ASSERT_EQ(report.notes.size(), 1u);
    // rfind with position 0 can only match at the very start, so this tests a prefix; the rest of
    // the note is free to change.
    EXPECT_EQ(report.notes[0].rfind("no distance.clb: the game cannot start", 0), 0u)
        << report.notes[0];
}

// Counts of one are singular.
TEST(CourseToolCheck, ASingleHoleIsOneHole) {
    harness::TempDir disk;
    buildDuo(disk.path);
    // The count stands on the line after the name. The items and pictures of hole 2 stay on the
    // disk, yet the summary must leave them out: par 5 and 511 yards are those of hole 1 alone.
    replaceInFile(disk.path / "COURSE.DAT", "DUO\r\n2\r\n", "DUO\r\n1\r\n");
    EXPECT_EQ(course::checkDisk(disk.path).summary, "DUO: 1 hole, par 5, 511 yards");
}

// One way to spoil a sound disk and what the check must then say. The number of expected entries
// matters as much as their text, since a further problem fails the case.
struct Damage {
    const char* name;
    // Gets the folder of a freshly built DUO disk and changes its files in place.
    std::function<void(const fs::path&)> damage;
    std::vector<std::string> expected;  // each a part of one reported problem, in order
};

// The table of cases, built on the first call and kept for the rest of the run. A new case should
// break one thing only, or list each problem that follows from it in the order the check reports
// them.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> cases = {
        {"an item that is not a number",
         [](const fs::path& d) { replaceInFile(d / "COURSE.DAT", ",511,", ",4x9,"); },
         {"hole 1: the length \"4x9\" is not a number"}},
        {"a length of 400 digits",
         [](const fs::path& d) {
             // 400 nines are beyond the range of a double, which ends near 1.8e308, so the text is
             // all digits and still no usable length. The expected text stops after three of them
             // because only the beginning is compared.
             replaceInFile(d / "COURSE.DAT", ",511,", "," + std::string(400, '9') + ",");
         },
         {"hole 1: the length of 999"}},
        {"a hole count that is not a number",
         [](const fs::path& d) {
             // With no readable count the check cannot tell how many holes to look at, so this one
             // problem is all that is expected.
             replaceInFile(d / "COURSE.DAT", "DUO\r\n2\r\n", "DUO\r\ntwo\r\n");
         },
         {"the hole count \"two\" is not a number"}},
        {"more than 19 holes",
         [](const fs::path& d) {
             std::string text = harness::readFile(d / "COURSE.DAT");
             // The items of hole 2 run from its name to the end of the file, so this tail can be
             // appended as a whole further hole.
             const std::string hole2 = text.substr(text.find("Burn,"));
             replaceInFile(d / "COURSE.DAT", "DUO\r\n2\r\n", "DUO\r\n20\r\n");
             // Read again after the count was changed: writing back the text read before would
             // restore the count of 2.
             text = harness::readFile(d / "COURSE.DAT");
             // Holes 3 to 20 are 18 copies of hole 2, each with both of its picture files, so that
             // no missing items or pictures are reported beside the count.
             for (int h = 3; h <= 20; ++h) {
                 text += hole2;
                 for (const char* bank : {".u", ".l"})
                     fs::copy_file(d / (std::string("DUO") + bank + "2"),
                                   d / ("DUO" + std::string(bank) + std::to_string(h)));
             }
             harness::writeFile(d / "COURSE.DAT", text);
         },
         {"the course has 20 holes; the game keeps at most 19"}},
        {"a course name with a dot",
         [](const fs::path& d) {
             replaceInFile(d / "COURSE.DAT", "DUO\r\n", "D.UO\r\n");
             // The picture files carry the course name, so they are renamed with it; otherwise
             // they would be reported missing as well.
             for (const char* f : {"u1", "l1", "u2", "l2"})
                 fs::rename(d / (std::string("DUO.") + f), d / (std::string("D.UO.") + f));
         },
         {"the course name \"D.UO\" is not 1-8 letters or digits without blank or dot"}},
        {"a course name of nine letters",
         [](const fs::path& d) {
             // Nine letters is one more than the longest name allowed. The pictures follow the new
             // name here too.
             replaceInFile(d / "COURSE.DAT", "DUO\r\n", "DUODECIMO\r\n");
             for (const char* f : {"u1", "l1", "u2", "l2"})
                 fs::rename(d / (std::string("DUO.") + f), d / (std::string("DUODECIMO.") + f));
         },
         {"the course name \"DUODECIMO\" is not"}},
        {"a course name that leaves the folder",
         [](const fs::path& d) { replaceInFile(d / "COURSE.DAT", "DUO\r\n", "../DUO\r\n"); },
         {"the course name \"../DUO\" is not"}},
        {"a missing picture",
         [](const fs::path& d) { fs::remove(d / "DUO.l2"); },
         {"hole 2: picture file DUO.l2 is missing"}},
        {"an oversized picture",
         [](const fs::path& d) {
             std::string bytes = harness::readFile(d / "DUO.u1");
             // Eighty bytes on top of the 7680 of a picture make the 7760 that the message names.
             bytes += std::string(80, '\0');
             // The length in the file's header is raised to match the added bytes. It is stored
             // low byte first: 7760 is 0x1E50, so byte 5 becomes 0x50 and byte 6 becomes 0x1E.
             bytes[5] = static_cast<char>(7760 & 0xFF);
             bytes[6] = static_cast<char>(7760 >> 8);
             harness::writeFile(d / "DUO.u1", bytes);
         },
         {"hole 1: picture file DUO.u1 holds 7760 bytes, more than the 7680 of a picture"}},
        {"a picture that is no screen image",
         [](const fs::path& d) { harness::writeFile(d / "DUO.u1", "hello"); },
         {"hole 1: picture file DUO.u1 is not a screen-image file"}},
        {"a tee below the play area",
         [](const fs::path& d) {
             // Only the tee's y changes, from 40 to 132. That also moves the line of play, so the
             // stated 171 yards no longer fit it and a second problem follows.
             replaceInFile(d / "COURSE.DAT", ",60,40,140,70,3", ",60,132,140,70,3");
         },
         {"hole 2: tee (60, 132) lies outside the play area",
          "hole 2: the length of 171 yards is far"}},
        {"a pin at the left edge",
         [](const fs::path& d) {
             // The pin's x goes from 140 to 7. As with the moved tee, the line of play changes and
             // the length is reported too.
             replaceInFile(d / "COURSE.DAT", ",60,40,140,70,3", ",60,40,7,70,3");
         },
         {"hole 2: pin (7, 70) lies outside the play area",
          "hole 2: the length of 171 yards is far"}},
        {"a tee in the hazard colour",
         [](const fs::path& d) { paintPicture(d, 1, 40, 60, 40, 60, 2); },
         {"hole 1: tee (40, 60) lies in the hazard colour"}},
        {"a pin in the hazard colour",
         [](const fs::path& d) { paintPicture(d, 2, 140, 70, 140, 70, 2); },
         {"hole 2: pin (140, 70) lies in the hazard colour",
          "hole 2: no green around the pin (140, 70)"}},
        {"a pin without a green",
         [](const fs::path& d) { paintPicture(d, 1, 260, 40, 280, 60, 3); },
         {"hole 1: no green around the pin (270, 50)",
          "hole 1: the pin (270, 50) does not stand on the green: 7 pixels around it"}},
        // The square around it is still mostly colour 1: only the cup's own pixels tell.
        {"a green painted over where the pin stands",
         [](const fs::path& d) { paintPicture(d, 1, 269, 50, 271, 51, 3); },
         {"hole 1: the pin (270, 50) does not stand on the green: 5 pixels around it are not "
          "colour 1 (one is colour 3)"}},
        {"a par far from the length",
         [](const fs::path& d) { replaceInFile(d / "COURSE.DAT", ",50,5", ",50,9"); },
         {"hole 1: the par 9 is far from the length of 511 yards (par 3 up to 260, par 4 "
          "220-490, par 5 430-720 yards)"}},
        {"a length far from the line of play",
         [](const fs::path& d) { replaceInFile(d / "COURSE.DAT", ",511,", ",460,"); },
         {"hole 1: the length of 460 yards is far from its line of play, 511 yards"}},
        {"a dog-leg lost from item 1",
         [](const fs::path& d) { replaceInFile(d / "COURSE.DAT", "Pond|160 110,", "Pond,"); },
         {"hole 1: the length of 511 yards is far from its line of play, 460 yards"}},
        {"unreadable dog-leg points",
         [](const fs::path& d) { replaceInFile(d / "COURSE.DAT", "Pond|160 110,", "Pond|160,"); },
         {"hole 1: item 1 \"Pond|160\" holds no readable dog-leg points"}},
        {"a file that ends early",
         [](const fs::path& d) {
             std::string text = harness::readFile(d / "COURSE.DAT");
             // Keeps "Burn," and the four characters after it, so hole 2 has begun but most of its
             // items are absent.
             harness::writeFile(d / "COURSE.DAT", text.substr(0, text.find("Burn,") + 9));
         },
         {"COURSE.DAT ends before the items of hole 2 are complete"}},
        {"no COURSE.DAT",
         [](const fs::path& d) { fs::remove(d / "COURSE.DAT"); },
         {"COURSE.DAT cannot be read"}},
    };
    // The reference stays valid after the return because the vector is static.
    return cases;
}

// Runs each case on a disk of its own, so no damage carries over to the next, and compares the
// problems one by one in their order.
TEST(CourseToolCheck, ReportsEveryKindOfDamage) {
    for (const Damage& c : damages()) {
        SCOPED_TRACE(c.name);
        harness::TempDir disk;
        buildDuo(disk.path);
        c.damage(disk.path);
        const course::CheckReport report = course::checkDisk(disk.path);
        // Equal counts catch problems nobody expected and keep the index below in range. A
        // mismatch ends the whole test, so the cases after it are not run.
        ASSERT_EQ(report.problems.size(), c.expected.size()) << joined(report.problems);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(report.problems[i].rfind(c.expected[i], 0), 0u)
                << report.problems[i] << "\ndoes not begin with\n"
                << c.expected[i];
    }
}

// A number may have blanks around it, a sign and a point with digits on one side only, but it
// needs at least one digit. Exponents, a second point and blanks between digits are refused.
TEST(CourseToolCheck, ItemsArePlainDecimalNumbers) {
    const struct {
        const char* text;
        // Empty where the text must be refused, which keeps a refusal apart from a valid 0.
        std::optional<double> value;
    } cases[] = {
        {"12", 12},  {" -3.5 ", -3.5}, {"+.5", 0.5}, {"7.", 7}, {"\t40\r", 40},
        {"", {}},    {" ", {}},        {".", {}},    {"-", {}}, {"1.2.3", {}},
        {"1e3", {}}, {"4x9", {}},      {"1 2", {}},
    };
    // Two empty optionals compare equal, so the refused texts need no branch of their own.
    for (const auto& c : cases)
        EXPECT_EQ(course::plainNumber(c.text), c.value) << '"' << c.text << '"';
}

// A checkerboard of 0 and 3 reads as the hazard colour: worth a warning, no problem.
TEST(CourseToolCheck, WarnsOfCheckerboardsThatReadAsHazards) {
    harness::TempDir disk;
    buildDuo(disk.path);
    con::FrameBuffer frame = course::loadHolePicture(disk.path, "DUO", 2);
    // Paints 16 by 4 pixels, alternating along both axes: (200, 100) has an even sum and gets 0,
    // while (201, 100) and (200, 101) get 3. These 64 pixels are the 16 groups of four in the
    // warning.
    for (int y = 100; y < 104; ++y)
        for (int x = 200; x < 216; ++x) course::setPixelIn(frame, x, y, (x + y) % 2 == 0 ? 0 : 3);
    course::saveHolePicture(frame, disk.path, "DUO", 2);
    const course::CheckReport report = course::checkDisk(disk.path);
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0],
              "hole 2: 16 groups of four pixels of colours 0 and 3 alternating count as"
              " the hazard colour, the first at (200, 100)");
}

// Runs the course tool through the shell and gives its exit status, or -1 if the shell did not
// exit normally. The output is thrown away; runCourseTool serves the tests that read it. The
// arguments are not quoted, so a path with a blank would be split.
int runTool(const std::string& arguments) {
    const int status = std::system(
        (harness::builtFile(GLEN_COURSE_TOOL) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CourseToolCheck, TheCommandFailsExactlyWhenSomethingIsWrong) {
    harness::TempDir disk;
    // Built by the command itself rather than by buildDuo, so the build's own status is tested
    // too. Nothing below makes sense without the disk, hence the ASSERT.
    ASSERT_EQ(runTool("build " + DUO_SOURCE.string() + " " + disk.path.string()), 0);
    EXPECT_EQ(runTool("check " + disk.path.string()), 0);
    fs::remove(disk.path / "DUO.u1");
    // Status 1 means the command ran and found something wrong; 2, as for the misspelt command
    // below, means the command line was not understood.
    EXPECT_EQ(runTool("check " + disk.path.string()), 1);
    EXPECT_EQ(runTool("--help"), 0);
    EXPECT_EQ(runTool("chekc " + disk.path.string()), 2);
}

// An option given to a command that does not use it is a bad command line, not ignored.
TEST(CourseToolCheck, OptionsOfOtherCommandsAreABadCommandLine) {
    harness::TempDir disk;
    buildDuo(disk.path);
    const std::string d = disk.path.string(), png = (disk.path / "h.png").string();
    // The lines run in this order on one disk, and the last depends on the one before it: export
    // writes h.png, which import then reads back.
    const struct {
        std::string line;
        int status;
    } cases[] = {
        {"check --palette 1 " + d, 2},
        {"check --maps " + (disk.path / "maps").string() + " " + d, 2},
        {"check --class A " + d, 2},
        {"export --strict " + d + " 1 " + png, 2},
        {"export --jobs 2 " + d + " 1 " + png, 2},
        {"build --hole 1 " + DUO_SOURCE.string() + " " + (disk.path / "out").string(), 2},
        {"analyse --palette 0 --class A " + d, 2},
        {"check --player exact " + d, 2},
        {"check --plays 5 " + d, 2},
        {"analyse --player exact --plays 5 " + d, 2},  // the exact robot plays each second once
        {"analyse --player nobody " + d, 2},
        {"analyse --plays 0 " + d, 2},
        {"analyse --player exact --class A --hole 1 " + d, 0},
        {"analyse --plays 3 --class A --hole 1 " + d, 0},
        {"export --palette 1 " + d + " 1 " + png, 0},
        {"import --strict --palette 1 " + png + " " + d + " 1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(runTool(c.line), c.status) << c.line;
    // A refused command must stop before it does any work, so the folders named on the refused
    // lines were never made.
    EXPECT_FALSE(fs::exists(disk.path / "maps"));
    EXPECT_FALSE(fs::exists(disk.path / "out"));
}

// What the tool finds wrong ends in status 1 and a plain reason, never in a quiet 0: a build
// whose own check finds a problem, a hole the course does not have.
TEST(CourseToolCheck, ProblemsAfterTheWorkAreFailures) {
    harness::TempDir work;
    const fs::path src = work.path / "src", out = work.path / "out";
    fs::create_directories(src / "holes");
    harness::writeFile(src / "course.txt", "name OUT\n");
    // The only hole has its tee at (2, 2), outside the play area, so the sources can be built but
    // the finished disk fails its check.
    harness::writeFile(src / "holes" / "01.hole",
                       "name Sunk\npar 3\ntee 2 2\npin 100 40\npaint rough\n");
    const harness::ToolRun build =
        harness::runCourseTool("build " + src.string() + " " + out.string());
    EXPECT_EQ(build.status, 1);
    // What the check found goes to standard output, while the reason for the failure goes to
    // standard error.
    EXPECT_NE(build.out.find("check: hole 1: tee (2, 2) lies outside"), std::string::npos)
        << build.out;
    EXPECT_NE(build.err.find("build: the check found"), std::string::npos) << build.err;

    harness::TempDir disk;
    buildDuo(disk.path);
    const harness::ToolRun beyond =
        harness::runCourseTool("analyse --class A --hole 3 " + disk.path.string());
    EXPECT_EQ(beyond.status, 1);
    // The hole number is refused before anything is printed, so no partial analysis can be taken
    // for a result.
    EXPECT_EQ(beyond.out, "");
    EXPECT_NE(beyond.err.find("there is no hole 3: DUO has 2 holes"), std::string::npos)
        << beyond.err;
    // The same command with a hole that exists succeeds, which shows that the failure above came
    // from the hole number alone.
    EXPECT_EQ(harness::runCourseTool("analyse --class A --hole 2 " + disk.path.string()).status, 0);
}

}  // namespace
