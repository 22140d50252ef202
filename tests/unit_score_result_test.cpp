// The result of a finished hole against par, and the advance key.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "program/round.h"
#include "score/score.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

// Checks what happens once a hole is finished: classifyHole turns strokes and par into a message,
// a card mark and perhaps a sound, and finishHole shows that message and waits for the advance
// key. Scripted keys drive the prompt, and results are read from the game state, the screen cells
// and the console's sound log. This helper counts the log's non-empty lines, one for each tone of
// the sweep.
int soundLines(const std::string& log) {
    std::istringstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);) lines += !line.empty();
    return lines;
}

struct ResultCase {
    float strokes, par;
    const char* message;
    const char* mark;
    bool sweep;
};

// The order shows in the first rows: 1 on par 3 is two under and 1 on par 2 is one under, yet both
// are a hole in 1. Otherwise the difference decides: -2, -1, 0 and +1 have names, +2 and more
// share one, and -3 has none.
TEST(HoleResult, NamesTheResultInTheOrderOfTheTable) {
    const ResultCase cases[] = {
        {1, 3, "HOLE IN 1!!!", "$", true},  // not an eagle
        {1, 2, "HOLE IN 1!!!", "$", true},  // not a birdie
        {1, 4, "HOLE IN 1!!!", "$", true},
        {2, 4, "EAGLE!!!", "#", true},
        {3, 5, "EAGLE!!!", "#", true},
        {3, 4, "BIRDIE!!!", "*", true},
        {4, 5, "BIRDIE!!!", "*", true},
        {4, 4, "PAR!!!", "P", false},
        {5, 4, "BOGIE!!!", "B", false},
        {6, 4, "Bad Day?", "", false},
        {9, 3, "Bad Day?", "", false},
        {2, 5, "", "", false},  // three under par in two: no name at all
        {3, 6, "", "", false},
    };
    for (const ResultCase& c : cases) {
        // A new console and state for each row, so that neither logged tones nor an earlier
        // message carry over into the counts and texts below.
        harness::TestConsole console;
        glen::GameState g;
        g.holeStrokes = c.strokes;
        g.holePar = c.par;
        glen::classifyHole(g);
        EXPECT_EQ(g.resultMessage, c.message) << c.strokes << " on par " << c.par;
        EXPECT_EQ(g.resultMark, c.mark) << c.strokes << " on par " << c.par;
        EXPECT_EQ(soundLines(console.soundLog()), c.sweep ? 51 : 0)
            << c.strokes << " on par " << c.par;
    }
}

TEST(HoleResult, SweepRisesFromOneToSixThousandHertz) {
    harness::TestConsole console;
    glen::playHoleSweep();
    const std::string log = console.soundLog();
    // From 1000 to 6000 in steps of 100 makes 5000 / 100 + 1 = 51 tones, both ends included.
    EXPECT_EQ(soundLines(log), 51);
    EXPECT_LT(log.find("1000"), log.find("1100"));
    EXPECT_LT(log.find("5900"), log.find("6000"));
}

// ---- The advance prompt -----------------------------------------------------------------

struct Advance : ::testing::Test {
    harness::TempDir dir;
    glen::GameState g;
    void SetUp() override {
        g.blankLine = std::string(40, ' ');
        g.courseName = "MINI";
        g.playerName = "ANN";
        // Hole 1 of 2 is the finished one, so there is still a hole to advance to.
        g.courseHoleCount = 2;
        g.courseHoles[1][glen::ITEM_PAR] = "4";
        g.courseHoles[2][glen::ITEM_PAR] = "3";
        g.currentHole = 1;
        g.holeLabel = "1";
        g.holePar = 4;
        g.holeLength = 400;
        g.holeStrokes = 4;
        g.roundStrokes = 4;
        g.pinX = g.ballX = 159;
        g.pinY = g.ballY = 99;
    }
};

TEST_F(Advance, ShowsTheResultAndAdvancesOnA) {
    for (const char* keys : {"a", "A", "xvVq{Esc}{Enter}a"}) {
        harness::TestConsole console(keys, dir.path);
        con::setGraphicsMode();
        // The state outlives each pass of the loop, so the fields checked below are set again
        // before every key script.
        g.resultMessage = "PAR!!!";
        g.overlayScreen = 0;
        EXPECT_EQ(glen::finishHole(g), glen::Phase::HoleAdvance) << keys;
        EXPECT_EQ(g.overlayScreen, 0) << keys;  // V is no command here
        EXPECT_EQ(harness::cells(23, 7, 12), "PAR!!!") << keys;
        EXPECT_EQ(harness::cells(1, 1, 10), "<A>dvance ") << keys;
    }
}

// Four strokes on par 4 would be a par, but classifyHole is not called here: the message is still
// empty, and finishHole works out none of its own.
TEST_F(Advance, NoMessageWithoutANamedResult) {
    harness::TestConsole console("a", dir.path);
    con::setGraphicsMode();
    glen::finishHole(g);
    EXPECT_EQ(harness::cells(23, 1, 20), std::string(20, ' '));
}

TEST_F(Advance, CardAndHelpComeBackToThePrompt) {
    for (const char* keys : {"c{Esc}a", "h{Enter}a"}) {
        harness::TestConsole console(keys, dir.path);
        con::setGraphicsMode();
        g.resultMessage = "BOGIE!!!";
        EXPECT_EQ(glen::finishHole(g), glen::Phase::HoleAdvance) << keys;
        // The overlay number tells which screen was opened last, 2 for the card and 1 for help,
        // and it stays set after the return to the prompt.
        EXPECT_EQ(g.overlayScreen, keys[0] == 'c' ? 2 : 1) << keys;
        EXPECT_EQ(harness::cells(1, 1, 10), "<A>dvance ") << keys;
        EXPECT_EQ(harness::cells(23, 7, 14), "BOGIE!!!") << keys;
    }
}

TEST(ResultColumn, ClearsRowsEighteenToTwentyFourFromColumnThirty) {
    harness::TestConsole console;
    con::setGraphicsMode();
    // Fills one row more above and below than is cleared, and starts two columns early, so that
    // clearing too much shows: the X's in columns 28 and 29 must survive.
    for (int row = 17; row <= 25; ++row) {
        con::moveCursor(row, 28);
        con::printText("XXXXXXXXXXXX");
    }
    glen::clearResultColumn();
    EXPECT_EQ(harness::cells(17, 28, 39), "XXXXXXXXXXXX");
    for (int row = 18; row <= 24; ++row)
        EXPECT_EQ(harness::cells(row, 28, 39), "XX          ") << row;
    EXPECT_EQ(harness::cells(25, 28, 39), "XXXXXXXXXXXX");
}

}  // namespace
