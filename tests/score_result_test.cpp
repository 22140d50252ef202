// The result of a finished hole against par, and the advance key.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "score/score.h"
#include "support/harness.h"

namespace {

// Counts the non-empty lines of a sound log, one for each sound, so a silent result gives 0.
int soundLines(const std::string& log) {
    std::istringstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);) lines += !line.empty();
    return lines;
}

// One row of the table: strokes and par go in, and the message, the mark and whether the rising
// sweep sounds are expected back.
struct ResultCase {
    float strokes, par;
    const char* message;
    const char* mark;
    bool sweep;
};

TEST(HoleResult, NamesTheResultInTheOrderOfTheTable) {
    const ResultCase cases[] = {
        {1, 3, "HOLE IN 1!!!", "$", true},   // not an eagle
        {1, 2, "HOLE IN 1!!!", "$", true},   // not a birdie
        {1, 4, "HOLE IN 1!!!", "$", true},
        {2, 4, "EAGLE!!!", "#", true},
        {3, 5, "EAGLE!!!", "#", true},
        {3, 4, "BIRDIE!!!", "*", true},
        {4, 5, "BIRDIE!!!", "*", true},
        {4, 4, "PAR!!!", "P", false},
        {5, 4, "BOGIE!!!", "B", false},
        {6, 4, "Bad Day?", "", false},
        {9, 3, "Bad Day?", "", false},
        {2, 5, "", "", false},               // three under par in two: no name at all
        {3, 6, "", "", false},
    };
    // A new console for each case starts an empty sound log, so a sweep from an earlier row cannot
    // be counted again.
    for (const ResultCase& c : cases) {
        harness::TestConsole console;
        glen::GameState g;
        g.holeStrokes = c.strokes;
        g.holePar = c.par;
        glen::classifyHole(g);
        EXPECT_EQ(g.resultMessage, c.message) << c.strokes << " on par " << c.par;
        EXPECT_EQ(g.resultMark, c.mark) << c.strokes << " on par " << c.par;
        // From 1000 to 6000 Hz in steps of 100 makes 51 tones. Par and worse, and the unnamed
        // results, must stay silent.
        EXPECT_EQ(soundLines(console.soundLog()), c.sweep ? 51 : 0) << c.strokes << " on par " << c.par;
    }
}

TEST(HoleResult, SweepRisesFromOneToSixThousandHertz) {
    harness::TestConsole console;
    glen::playHoleSweep();
    const std::string log = console.soundLog();
    EXPECT_EQ(soundLines(log), 51);
    // Compares where the tones first appear in the log, near the bottom and the top of the sweep,
    // to show that it climbs.
    EXPECT_LT(log.find("1000"), log.find("1100"));
    EXPECT_LT(log.find("5900"), log.find("6000"));
}

}  // namespace
