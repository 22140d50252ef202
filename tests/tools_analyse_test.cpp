// The analysis robot plays through the game's own code, and the same course gives the same
// figures every time.
#include <gtest/gtest.h>

#include "course_disk.h"
#include "course_robot.h"
#include "course_source.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"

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
    ASSERT_EQ(harness::readFile(disk.path / "distance.clb"),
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
