// Reading COURSE.DAT into the hole table.
#include <gtest/gtest.h>

#include "course/course_phases.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

// One course file in a folder of its own, and the game state it is loaded into. The constructor
// writes the file and load() reads it, so a test can change or delete the file in between.
struct CourseCase {
    harness::TempDir dir;
    glen::GameState g;
    explicit CourseCase(const std::string& bytes) {
        harness::writeFile(dir.path / "COURSE.DAT", bytes);
        g.dataDrive = "a";
    }
    // The number of the error that loading raised, or 0.
    int load() {
        // The console lives only for this call, with drive a on the case's folder to match
        // dataDrive; the loaded table stays in g for the checks. Exceptions other than
        // ConsoleError pass through and fail the test.
        harness::TestConsole console("", dir.path);
        try {
            glen::loadCourse(g);
        } catch (const con::ConsoleError& e) { return e.number; }
        return 0;
    }
};

// The seven items of one hole, the first three differing from hole to hole so that a misplaced row
// shows: hole 9 gives x9,109,19,2,3,4,5.
std::string holeLine(int hole) {
    return "x" + std::to_string(hole) + "," + std::to_string(100 + hole) + ",1" +
        std::to_string(hole) + ",2,3,4,5\r\n";
}

TEST(CourseFile, OneHolePerLine) {
    CourseCase c("LAKES\r\n9\r\n" + [] {
        std::string s;
        for (int h = 1; h <= 9; ++h) s += holeLine(h);
        return s;
    }());
    ASSERT_EQ(c.load(), 0);
    EXPECT_EQ(c.g.courseName, "LAKES");
    EXPECT_EQ(c.g.courseHoleCount, 9);
    EXPECT_EQ(c.g.courseHoles[9], (glen::HoleRecord{"", "x9", "109", "19", "2", "3", "4", "5"}));
    // Hole n is at row n and its items start at index 1, so row 0 and the first item of each row
    // stay empty.
    EXPECT_EQ(c.g.courseHoles[0], glen::HoleRecord{});
    for (int h = 10; h < glen::TABLE_ROWS; ++h)
        EXPECT_EQ(c.g.courseHoles[h], glen::HoleRecord{}) << h;
}

TEST(CourseFile, ItemsInAnyGroupingGiveTheSameTable) {
    CourseCase perLine("MINI,2\r\n1,400,60,100,260,100,4\r\n2,200,40,20,140,20,3\r\n");
    CourseCase perItem(
        "MINI\r\n2\r\n1\r\n400\r\n60\r\n100\r\n260\r\n100\r\n4\r\n2\r\n200\r\n40\r\n20\r\n140\r\n20"
        "\r\n3\r\n");
    // The same sixteen items, two for the heading and seven for each hole, now with a quoted name,
    // holes split across lines and no line end after the last item.
    CourseCase mixed("\"MINI\",2,1,400\r\n60,100\r\n260,100,4,2,200,40,20,140\r\n20\r\n3");
    ASSERT_EQ(perLine.load(), 0);
    ASSERT_EQ(perItem.load(), 0);
    ASSERT_EQ(mixed.load(), 0);
    EXPECT_EQ(perItem.g.courseHoles, perLine.g.courseHoles);
    EXPECT_EQ(mixed.g.courseHoles, perLine.g.courseHoles);
    EXPECT_EQ(mixed.g.courseName, "MINI");
}

TEST(CourseFile, ItemsAreKeptAsRead) {
    // The empty item between two commas still takes its place: abc is item 3, the empty one item
    // 4, and 7.5 item 5.
    CourseCase c("ODD\r\n1\r\nspare text, 4 yards ,abc,,7.5,  8,4x\r\n");
    ASSERT_EQ(c.load(), 0);
    // Leading blanks go, inner and trailing blanks stay; numbers are taken from the texts later.
    EXPECT_EQ(c.g.courseHoles[1],
              (glen::HoleRecord{"", "spare text", "4 yards ", "abc", "", "7.5", "8", "4x"}));
}

TEST(CourseFile, HoleCountLimits) {
    struct Case {
        const char* count;
        int rowsFilled;
    };
    // Counts below one or without a number fill no row and raise no error; 2.5 fills rows 1 and 2.
    // Three holes are in the file each time, so it is the count that stops the reading, not the
    // end of the data.
    const Case cases[] = {{"0", 0}, {"-3", 0}, {"2.5", 2}, {"abc", 0}};
    for (const Case& k : cases) {
        std::string bytes =
            std::string("C\r\n") + k.count + "\r\n" + holeLine(1) + holeLine(2) + holeLine(3);
        CourseCase c(bytes);
        ASSERT_EQ(c.load(), 0) << k.count;
        for (int h = 1; h <= 3; ++h)
            EXPECT_EQ(c.g.courseHoles[h][1].empty(), h > k.rowsFilled) << k.count << " hole " << h;
    }
}

TEST(CourseFile, NineteenHolesFitTwentyDoNot) {
    std::string holes;
    // Twenty holes are written for all three counts, so the failing ones run out of table rows and
    // not out of data, which would raise INPUT_PAST_END instead.
    for (int h = 1; h <= 20; ++h) holes += holeLine(h);
    CourseCase nineteen("C\r\n19\r\n" + holes);
    EXPECT_EQ(nineteen.load(), 0);
    EXPECT_EQ(nineteen.g.courseHoles[19][1], "x19");
    CourseCase twenty("C\r\n20\r\n" + holes);
    EXPECT_EQ(twenty.load(), con::SUBSCRIPT_OUT_OF_RANGE);
    CourseCase huge("C\r\n1E+30\r\n" + holes);
    EXPECT_EQ(huge.load(), con::SUBSCRIPT_OUT_OF_RANGE);
}

TEST(CourseFile, DamagedFiles) {
    struct Case {
        const char* what;
        const char* bytes;
        int error;
    };
    // A count of 2 needs fourteen items, and the short file has ten. Ctrl-Z ends the input
    // although more bytes follow, leaving three items of seven. The comma after \x1a also ends the
    // escape; a hex digit there would become part of it.
    const Case cases[] = {
        {"empty", "", con::INPUT_PAST_END},
        {"name only", "MINI\r\n", con::INPUT_PAST_END},
        {"a hole short", "MINI\r\n2\r\n1,400,60,100,260,100,4\r\n2,200,40\r\n",
         con::INPUT_PAST_END},
        {"cut by Ctrl-Z", "MINI\r\n1\r\n1,400,60\x1a,100,260,100,4\r\n", con::INPUT_PAST_END},
    };
    for (const Case& k : cases) {
        CourseCase c(k.bytes);
        EXPECT_EQ(c.load(), k.error) << k.what;
    }
    // The constructor always writes a file, so the missing one has to be made by deleting it
    // before the load.
    CourseCase missing("");
    std::filesystem::remove(missing.dir.path / "COURSE.DAT");
    EXPECT_EQ(missing.load(), con::FILE_NOT_FOUND);
}

}  // namespace
