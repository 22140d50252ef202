// The course that ships with the game: it builds from its source, passes its own check, and
// the exact class-A robot finishes every hole without the nine-stroke rule in 54 of the 60
// seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "course_check.h"
#include "course_disk.h"
#include "course_robot.h"
#include "course_source.h"
#include "platform/run/key_script.h"
#include "support/built_files.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = fs::path(GLEN_SOURCE_DIR) / "course" / "glenlink";

struct Bundled : ::testing::Test {
    static void SetUpTestSuite() {
        disk = new harness::TempDir;
        course::buildCourse(course::readCourseSource(SOURCE), SOURCE, disk->path);
    }
    static void TearDownTestSuite() { delete disk; }
    static harness::TempDir* disk;
};
harness::TempDir* Bundled::disk = nullptr;

TEST_F(Bundled, PassesItsOwnCheck) {
    const course::CheckReport report = course::checkDisk(disk->path);
    std::string all;
    for (const auto& p : report.problems) all += p + "\n";
    for (const auto& w : report.warnings) all += w + "\n";
    EXPECT_TRUE(report.problems.empty() && report.warnings.empty()) << all;
}

TEST_F(Bundled, IsEighteenHolesOfParSeventyToSeventyTwo) {
    const course::CourseSource source = course::readCourseSource(SOURCE);
    EXPECT_TRUE(course::validCourseName(source.name));
    ASSERT_EQ(source.holes.size(), 18u);
    int par = 0, threes = 0, fives = 0;
    for (const course::HoleSource& h : source.holes) {
        par += h.par;
        threes += h.par == 3;
        fives += h.par == 5;
        const int yards = course::lengthInYards(course::lineOfPlay(h.tee, h.via, h.pin));
        SCOPED_TRACE(h.file);
        if (h.par == 3) {
            EXPECT_LE(yards, 250);
        } else if (h.par == 4) {
            EXPECT_TRUE(yards > 250 && yards <= 470) << yards;
        } else {
            EXPECT_EQ(h.par, 5);
            EXPECT_GT(yards, 470);
        }
    }
    EXPECT_GE(par, 70);
    EXPECT_LE(par, 72);
    EXPECT_GE(threes, 3);
    EXPECT_GE(fives, 2);
    EXPECT_EQ(harness::readFile(disk->path / "distance.clb"),
              harness::readFile(SOURCE / "distance.clb"));
}

// The robot's keys for every hole, typed into the whole program: the round runs from the
// start-up through the eighteen holes to the summary, with the robot's own score.
TEST_F(Bundled, TheRobotsKeysPlayAWholeRoundThroughTheProgram) {
    std::string script = "n3 1{Enter}nROBOT{Enter}n1{Enter}18{Enter}";
    int strokes = 0;
    for (int hole = 1; hole <= 18; ++hole) {
        const course::HolePlay p = course::playHole(disk->path, hole, glen::HandicapClass::A, 30);
        for (const std::string& key : p.keys) script += con::keyScriptText(key);
        script += "a";  // <A>dvance
        strokes += p.strokes;
    }
    script += "{snap summary}";
    const harness::Result r = harness::run(
        script,
        {"--disk", disk->path.string(), "--home", disk->path.string(), "--clock", "10:00:30"});
    EXPECT_EQ(r.status, 3) << r.stderrText;
    const std::string summary = r.text("summary");
    EXPECT_NE(summary.find("You finished 18 Holes at the"), std::string::npos) << summary;
    EXPECT_NE(summary.find("with a score of " + std::to_string(strokes) + "."), std::string::npos)
        << summary;
}

TEST_F(Bundled, TheClassARobotFinishesEveryHoleInAtLeast54Seconds) {
    const course::Analysis a = course::analyseDisk(disk->path, {glen::HandicapClass::A}, {}, 1,
                                                   course::PlayerModel::Exact);
    ASSERT_EQ(a.holes.size(), 18u);
    for (const course::HoleSummary& h : a.holes) {
        const course::ClassSummary& s = h.byClass[0];
        EXPECT_GE(s.plays - s.nineStrokeRule, 54) << "hole " << h.hole;
    }
}

}  // namespace

namespace {

int runLauncher(const fs::path& xdg, const fs::path& keys) {
    const std::string command = "XDG_DATA_HOME='" + xdg.string() + "' '" +
        harness::builtFile(GLEN_LAUNCHER) + "' --headless --keys '" + keys.string() +
        "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The launcher puts the course on drive C's folder in the player's data folder and starts the
// game there; the player's saved game, club values and snapshot are never replaced.
TEST(BundledLauncher, SetsUpThePlayersFolderAndKeepsTheirFiles) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    const fs::path drive = data / "drive-c";
    const fs::path keys = xdg.path / "start.keys";
    harness::writeFile(keys, "n3 ");  // palette, drive C, any key: the course file is read
    ASSERT_EQ(runLauncher(xdg.path, keys), 3);  // the script is used up at the handicap
    EXPECT_EQ(harness::readFile(drive / "COURSE.DAT"),
              harness::readFile(fs::path(harness::builtFile(GLEN_COURSE_DISK)) / "COURSE.DAT"));
    EXPECT_EQ(harness::readFile(drive / "GLENLINK.u18"),
              harness::readFile(fs::path(harness::builtFile(GLEN_COURSE_DISK)) / "GLENLINK.u18"));
    EXPECT_EQ(harness::readFile(data / "distance.clb"),
              harness::readFile(fs::path(harness::builtFile(GLEN_COURSE_DISK)) / "distance.clb"));

    const std::string clubs =
        " 1 , 2 , 3 , 4 , 5 , 6 , 7 , 8 , 9 \r\n 10 , 11 , 12 , 13 , 14 , 15 , 16 , 17 \r\n";
    harness::writeFile(data / "distance.clb", clubs);
    harness::writeFile(drive / "CONTINUE.GME", "the player's round");
    harness::writeFile(data / "hold.dat", "a snapshot");
    ASSERT_EQ(runLauncher(xdg.path, keys), 3);
    EXPECT_EQ(harness::readFile(data / "distance.clb"), clubs);
    EXPECT_EQ(harness::readFile(drive / "CONTINUE.GME"), "the player's round");
    EXPECT_EQ(harness::readFile(data / "hold.dat"), "a snapshot");
    // Drive A's copy is the launcher's: a damaged file of it is put right at the next start.
    harness::writeFile(data / "drive-a" / "COURSE.DAT", "damaged");
    ASSERT_EQ(runLauncher(xdg.path, keys), 3);
    EXPECT_EQ(harness::readFile(data / "drive-a" / "COURSE.DAT"),
              harness::readFile(fs::path(harness::builtFile(GLEN_COURSE_DISK)) / "COURSE.DAT"));
}

}  // namespace
