// No saved game is lost: an error before the round has begun stores nothing over it, and every
// file the game writes reads back, fractional hole numbers and the table's last row included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "files/files_phases.h"
#include "program/round.h"
#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/recorded_console.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using harness::MiniCourse;
using harness::outcome;
using harness::RecordedConsole;

const std::string CRLF = "\r\n";
const std::string GOOD_SAVE = " 1 , 1 ,ANN, 5 " + CRLF + "5" + CRLF + "B" + CRLF;

bool anyRowShows(const RecordedConsole& rc, const std::string& text) {
    for (const std::string& row : rc.rowsShown())
        if (row.find(text) != std::string::npos) return true;
    return false;
}

// <S> at an error of the start-up keeps the saved game and still asks the quit question.
TEST(SavedGameKept, AnErrorBeforeTheRoundBeginsStoresNothing) {
    struct Case {
        const char* what;
        const char* courseFile;  // nullptr: the fixture's
        const char* savedGame;
        std::deque<std::string> keys;
    };
    const Case cases[] = {
        {"a course cut short",
         "MINI\r\n2\r\n1,400,60\r\n",
         GOOD_SAVE.c_str(),
         {"n", "1", " ", "s", "n", "\r"}},
        {"a damaged saved game",
         nullptr,
         " 1 , 1 ,ANN, 5 \r\nfive\r\nB\r\n",
         {"n", "1", " ", "1", "0", "\r", "y", "s", "n", "\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniCourse mini;
        if (c.courseFile) harness::writeFile(mini.file("COURSE.DAT"), c.courseFile);
        harness::writeFile(mini.file("CONTINUE.GME"), c.savedGame);
        RecordedConsole rc(c.keys, mini.dir.path);
        glen::GameState g;
        EXPECT_EQ(outcome([&] { glen::runGame(g); }), "ended 0");
        EXPECT_EQ(harness::readFile(mini.file("CONTINUE.GME")), c.savedGame);
        EXPECT_TRUE(anyRowShows(rc, "Want to Quit (Y/N) ? n"));
    }
}

struct RoundTrip : ::testing::Test {
    harness::TempDir dir;
    static glen::GameState course() {
        glen::GameState g;
        g.dataDrive = "a";
        g.courseName = "MINI";
        g.courseHoleCount = 19;
        for (int hole = 1; hole <= 19; ++hole)
            g.courseHoles[hole] = {"", "1", "300", "20", "30", "120", "40", "4"};
        return g;
    }
};

// States the game reaches (a hole number typed with a fraction plays the row it rounds to),
// stored and taken up again: the same place, card and total, never an error.
TEST_F(RoundTrip, EveryStoredRoundReadsBack) {
    struct Case {
        const char* what;
        float startHole;
        int finished;  // holes played from the start hole
        float strokes;
    };
    const Case cases[] = {
        {"start hole 12.5, none finished", 12.5f, 0, 3},
        {"start hole 3.5, one finished", 3.5f, 1, 9},
        {"start hole 1.7, two finished", 1.7f, 2, 11},
        {"the table's last row finished", 19, 1, 4},
        {"a stroke total past 16 bits", 1, 2, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::TestConsole console("", dir.path);
        glen::GameState g = course();
        g.playerName = "ANN";
        g.startHole = g.currentHole = c.startHole;
        for (int i = 0; i < c.finished; ++i) {
            g.holeStrokes = static_cast<float>(4 + i);
            g.resultMark = i == 0 ? "P" : "";
            glen::advanceHole(g);
        }
        g.roundStrokes = c.strokes;
        glen::writeSavedGame(g);

        glen::GameState resumed = course();
        EXPECT_EQ(outcome([&] { glen::restoreSavedGame(resumed); }), "returned")
            << harness::readFile(dir.path / "CONTINUE.GME");
        EXPECT_EQ(resumed.currentHole, g.currentHole);
        EXPECT_EQ(resumed.cardRows, g.cardRows);
        EXPECT_EQ(resumed.roundStrokes, c.strokes);
        EXPECT_EQ(resumed.playerName, "ANN");
    }
}

// The whole game: a start hole of 1.5 plays row 2, pictures included (the file names take the
// row's whole number), is stored at G and taken up again at the same hole.
TEST(SavedGameKept, AFractionalStartHoleIsStoredAndTakenUp) {
    MiniCourse mini;
    harness::Result first =
        mini.run("n1 10{Enter}nANN{Enter}n1.5{Enter}2{Enter}{snap hole}gy{Enter}y{Enter}");
    ASSERT_EQ(first.status, 0) << first.stderrText;
    EXPECT_EQ(harness::screenLine(first.text("hole"), 1).substr(0, 14), " MINI     1.5 ");
    ASSERT_TRUE(std::filesystem::exists(mini.file("CONTINUE.GME")));
    harness::Result second = mini.run("n1 10{Enter}yn");
    EXPECT_EQ(second.status, 3);
    EXPECT_EQ(harness::screenLine(second.text(), 1).substr(0, 14), " MINI     1.5 ");
    EXPECT_EQ(second.json()["state"]["currentHole"], 1.5);
    EXPECT_EQ(second.json()["state"]["holePar"], first.json("hole")["state"]["holePar"]);
}

}  // namespace
