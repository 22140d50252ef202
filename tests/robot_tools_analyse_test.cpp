// The analysis robot plays through the game's own code, and the same course gives the same
// figures every time.
#include <gtest/gtest.h>

#include <thread>

#include "course_disk.h"
#include "course_maps.h"
#include "course_robot.h"
#include "course_source.h"
#include "kept_reads.h"
#include "robot/memory_files.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using glen::HandicapClass;

TEST(CourseToolAnalyse, TheSameCourseGivesTheSameFiguresTwice) {
    harness::TempDir disk;
    harness::buildDuo(disk.path);
    const std::vector<HandicapClass> all = {HandicapClass::A, HandicapClass::B, HandicapClass::C,
                                            HandicapClass::D};
    const course::Analysis first = course::analyseDisk(disk.path, all);
    const course::Analysis second = course::analyseDisk(disk.path, all);
    const std::string table = course::analysisTable(first);
    EXPECT_EQ(table, course::analysisTable(second));
    ASSERT_EQ(first.holes.size(), 2u);
    for (const course::HoleSummary& h : first.holes)
        for (HandicapClass c : all)
            EXPECT_EQ(h.byClass[static_cast<std::size_t>(c)].plays, course::SECONDS);
    EXPECT_NE(table.find("DUO: 2 holes, par 8, 682 yards"), std::string::npos) << table;
}

TEST(CourseToolAnalyse, OneHoleIsOneHole) {
    harness::TempDir disk;
    harness::buildDuo(disk.path);
    const std::string table =
        course::analysisTable(course::analyseDisk(disk.path, {HandicapClass::A}, {2}));
    EXPECT_EQ(table.rfind("DUO: 1 hole, par 3, ", 0), 0u) << table;
}

// A disk without a club file is played with the clubs the game ships with.
TEST(CourseToolAnalyse, WithoutAClubFileTheShippedClubsAreUsed) {
    harness::TempDir disk;
    harness::buildDuo(disk.path);
    ASSERT_EQ(
        harness::readFile(disk.path / "distance.clb"),
        harness::readFile(fs::path(GLEN_SOURCE_DIR) / "course" / "glenlink" / "distance.clb"));
    const std::string shipped =
        course::analysisTable(course::analyseDisk(disk.path, {HandicapClass::B}));
    fs::remove(disk.path / "distance.clb");
    EXPECT_EQ(course::analysisTable(course::analyseDisk(disk.path, {HandicapClass::B})), shipped);
}

// With the clock at a second that spoils nothing, the robot plays the burn hole in two or
// three strokes; at second 0 every stroke goes 0.4 of its length and turns aside, so it takes
// more.
TEST(CourseToolAnalyse, TheClockDecidesHowTheRobotFares) {
    harness::TempDir disk;
    harness::buildDuo(disk.path);
    const course::HolePlay calm = course::playHole(disk.path, 2, HandicapClass::A, 30);
    EXPECT_FALSE(calm.nineStrokeRule);
    EXPECT_GE(calm.strokes, 1);
    EXPECT_LE(calm.strokes, 3);
    EXPECT_EQ(calm.penalties, 0);
    EXPECT_EQ(calm.strokes, calm.putts + 1);  // one swing onto the green, then putts

    const course::HolePlay poor = course::playHole(disk.path, 2, HandicapClass::A, 0);
    EXPECT_GT(poor.strokes, calm.strokes);
}

}  // namespace

namespace {

using course::PlayerModel;

// The person is the default; the report and the maps' page say who played and how often.
TEST(CourseToolAnalyse, TheReportSaysWhichModelPlayed) {
    harness::TempDir disk;
    harness::buildDuo(disk.path);
    const std::string d = " --class A --hole 2 " + disk.path.string();
    const struct {
        std::string options, says;
    } cases[] = {
        {"", "Played by the person (--player person)"},
        {"--player person", "each hole 60 times per handicap class"},
        {"--plays 7", "each hole 7 times per handicap class"},
        {"--plays 7", "of the 7 plays"},
        {"--player exact", "Played by the exact robot (--player exact)"},
        {"--player exact", "the clock standing at second 0, 1, ... 59"},
    };
    for (const auto& c : cases) {
        const harness::ToolRun run = harness::runCourseTool("analyse " + c.options + d);
        EXPECT_EQ(run.status, 0) << c.options << run.err;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.options << "\n" << run.out;
    }
    for (PlayerModel player : {PlayerModel::Person, PlayerModel::Exact}) {
        const course::Analysis a =
            course::analyseDisk(disk.path, {HandicapClass::A}, {2}, 1, player);
        EXPECT_NE(course::indexPage(a).find(course::playedBy(a)), std::string::npos);
    }
}

// A person's errors come from dice seeded by the hole, the class and the play: a hole's
// figures are the same played alone or with the others, and the plays differ from each other.
TEST(CourseToolAnalyse, APersonsHoleIsTheSameAloneOrInTheRound) {
    harness::TempDir disk;
    harness::buildDuo(disk.path);
    const course::Analysis both = course::analyseDisk(disk.path, {HandicapClass::B});
    const course::Analysis alone = course::analyseDisk(disk.path, {HandicapClass::B}, {2});
    const auto& a = both.holes[1].byClass[1];
    const auto& b = alone.holes[0].byClass[1];
    EXPECT_EQ(a.strokesOverPar, b.strokesOverPar);
    EXPECT_EQ(a.penalties, b.penalties);
    ASSERT_EQ(a.landings.size(), b.landings.size());
    for (std::size_t i = 0; i < a.landings.size(); ++i) {
        EXPECT_EQ(a.landings[i].x, b.landings[i].x) << i;
        EXPECT_EQ(a.landings[i].y, b.landings[i].y) << i;
    }
    int differ = 0;
    const course::HolePlay first =
        course::playHole(disk.path, 2, HandicapClass::B, 0, PlayerModel::Person);
    for (int play = 1; play < 10; ++play) {
        const course::HolePlay p =
            course::playHole(disk.path, 2, HandicapClass::B, play, PlayerModel::Person);
        differ += p.keys != first.keys;
    }
    EXPECT_GE(differ, 8);
}

// The exact robot putts the feet the ball lies from the cup and holes nearly every first
// putt; a person misjudges them, needs more putts, and a beginner more strokes than class A.
TEST(CourseToolAnalyse, APersonMissesWhatTheExactRobotHoles) {
    harness::TempDir disk;
    harness::buildDuo(disk.path);
    int exactPutts = 0, personPutts = 0, greens = 0;
    for (int n = 0; n < course::SECONDS; ++n) {
        const course::HolePlay exact =
            course::playHole(disk.path, 2, HandicapClass::A, n, PlayerModel::Exact);
        const course::HolePlay person =
            course::playHole(disk.path, 2, HandicapClass::A, n, PlayerModel::Person);
        exactPutts += exact.putts;
        personPutts += person.putts;
        greens += exact.putts > 0;
    }
    ASSERT_GT(greens, course::SECONDS / 2);
    EXPECT_GE(personPutts, exactPutts + greens / 2);

    const course::Analysis a =
        course::analyseDisk(disk.path, {HandicapClass::A, HandicapClass::D}, {}, 0);
    double classA = 0, classD = 0;
    for (const course::HoleSummary& h : a.holes) {
        classA += h.byClass[0].meanOverPar();
        classD += h.byClass[3].meanOverPar();
    }
    EXPECT_GT(classD, classA + 0.5);
}

// The analysis reads each file once a thread through KeptReads; a write through it is read
// back as written, and the layer before it is in place again afterwards.
TEST(CourseToolAnalyse, KeptReadsReadEachFileOnceAThread) {
    struct Counted : robot::MemoryFileSystem {
        std::map<std::string, int> reads;
        int readFile(const std::string& path, std::string& data) override {
            ++reads[path];
            return MemoryFileSystem::readFile(path, data);
        }
    } inner;
    inner.folders = {"d"};
    inner.files = {{"d/HOLE.u1", "upper"}};
    robot::FileSystemScope scope(inner);
    std::string data;
    {
        course::KeptReads kept;
        const auto readTwice = [&] {
            std::string a, b;
            EXPECT_EQ(con::io::fileSystem().readFile("d/HOLE.u1", a), 0);
            EXPECT_EQ(con::io::fileSystem().readFile("d/HOLE.u1", b), 0);
            EXPECT_EQ(a, "upper");
            EXPECT_EQ(b, "upper");
            EXPECT_NE(con::io::fileSystem().readFile("d/NONE", a), 0);
            EXPECT_NE(con::io::fileSystem().readFile("d/NONE", a), 0);
        };
        readTwice();
        std::thread other(readTwice);
        other.join();
        EXPECT_EQ(inner.reads["d/HOLE.u1"], 2);
        EXPECT_EQ(inner.reads["d/NONE"], 2);

        std::string temporary;
        int descriptor = -1;
        con::io::FileSystem& layer = con::io::fileSystem();
        ASSERT_EQ(layer.createTemporary("d", "HOLE.u1", temporary, descriptor), 0);
        ASSERT_EQ(layer.writeAll(descriptor, "changed"), 0);
        ASSERT_EQ(layer.closeFile(descriptor), 0);
        ASSERT_EQ(layer.renameFile(temporary, "d/HOLE.u1"), 0);
        ASSERT_EQ(layer.readFile("d/HOLE.u1", data), 0);
        EXPECT_EQ(data, "changed");
    }
    EXPECT_EQ(&con::io::fileSystem(), &inner);
}

}  // namespace
