// The two bundled courses as the person plays them: GLENLINK suits a good player and humbles a
// beginner; KILDRUM is harder in every class, yet no hole of it is out of anyone's reach.
// Each course is built from its source and played 60 times a hole by every class, a few
// seconds on one core.
#include <gtest/gtest.h>

#include "course_check.h"
#include "course_disk.h"
#include "course_robot.h"
#include "course_source.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using glen::HandicapClass;

// The analysis plays these classes and the per-class tests loop over the same list, so a class
// dropped here silently leaves those checks.
const std::vector<HandicapClass> ALL = {HandicapClass::A, HandicapClass::B, HandicapClass::C,
                                        HandicapClass::D};

// Builds the course into the caller's folder and then analyses what was built there; the order
// matters because the analysis reads that folder.
course::Analysis playedByThePerson(const std::string& name, const harness::TempDir& disk) {
    const fs::path source = fs::path(GLEN_SOURCE_DIR) / "course" / name;
    course::buildCourse(course::readCourseSource(source), source, disk.path);
    return course::analyseDisk(disk.path, ALL, {}, 0, course::PlayerModel::Person);
}

// Adds up each hole's mean, giving strokes over par for a whole round: 18 holes at 0.25 each make
// 4.5.
double totalOverPar(const course::Analysis& a, HandicapClass c) {
    double total = 0;
    for (const course::HoleSummary& h : a.holes)
        total += h.byClass[static_cast<std::size_t>(c)].meanOverPar();
    return total;
}

// Relies on the enumerators running from 0 in letter order: a value of 2 gives 'C'.
char letter(HandicapClass c) { return static_cast<char>('A' + static_cast<int>(c)); }

// Both courses are built and played once for the suite, since that is the slow part; the tests
// share the results and must only read them.
struct BundledCourses : ::testing::Test {
    static void SetUpTestSuite() {
        glenlinkDisk = new harness::TempDir;
        kildrumDisk = new harness::TempDir;
        glenlink = new course::Analysis(playedByThePerson("glenlink", *glenlinkDisk));
        kildrum = new course::Analysis(playedByThePerson("kildrum", *kildrumDisk));
    }
    static void TearDownTestSuite() {
        delete glenlink;
        delete kildrum;
        // The folders are kept until here because the soundness test reads the KILDRUM disk again
        // after the analysis.
        delete glenlinkDisk;
        delete kildrumDisk;
    }
    // Static because gtest makes a new fixture object for each test.
    static harness::TempDir *glenlinkDisk, *kildrumDisk;
    static course::Analysis *glenlink, *kildrum;
};
harness::TempDir* BundledCourses::glenlinkDisk = nullptr;
harness::TempDir* BundledCourses::kildrumDisk = nullptr;
course::Analysis* BundledCourses::glenlink = nullptr;
course::Analysis* BundledCourses::kildrum = nullptr;

TEST_F(BundledCourses, GlenlinkSuitsAGoodPlayerAndHumblesABeginner) {
    const double a = totalOverPar(*glenlink, HandicapClass::A);
    EXPECT_GE(a, -2);
    EXPECT_LE(a, 6);
    EXPECT_GE(totalOverPar(*glenlink, HandicapClass::D), 10);
}

TEST_F(BundledCourses, KildrumIsAnotherSoundCourseOfEighteenHoles) {
    EXPECT_EQ(kildrum->courseName, "KILDRUM");
    EXPECT_EQ(kildrum->holes.size(), 18u);
    const course::CheckReport check = course::checkDisk(kildrumDisk->path);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
}

TEST_F(BundledCourses, KildrumIsHarderThanGlenlinkByFourStrokesInEveryClass) {
    for (HandicapClass c : ALL)
        EXPECT_GE(totalOverPar(*kildrum, c), totalOverPar(*glenlink, c) + 4)
            << "class " << letter(c);
}

// The limit is on the mean, so a single play may cost more.
TEST_F(BundledCourses, NoHoleOfKildrumCostsAnyClassMoreThanThreeOverPar) {
    for (const course::HoleSummary& h : kildrum->holes)
        for (HandicapClass c : ALL)
            EXPECT_LE(h.byClass[static_cast<std::size_t>(c)].meanOverPar(), 3)
                << "hole " << h.hole << ", class " << letter(c);
}

TEST_F(BundledCourses, KildrumClosesAtMostTwoPercentOfClassAPlaysByTheNineStrokeRule) {
    int plays = 0, closed = 0;
    for (const course::HoleSummary& h : kildrum->holes) {
        plays += h.byClass[0].plays;
        closed += h.byClass[0].nineStrokeRule;
    }
    // Without this, zero plays would pass the next check as 0 <= 0.
    ASSERT_GT(plays, 0);
    // Two percent in whole numbers: of 1080 plays, 21 closed pass (1050) and 22 fail (1100).
    EXPECT_LE(closed * 50, plays);
}

}  // namespace
