// The fairway and green status panels: alignment against column 39, the yards to go before
// the first stroke, the name's column, and the feet shown on the green.
#include <gtest/gtest.h>

#include <string>

#include "green/green.h"
#include "platform/console.h"
#include "setup/setup.h"
#include "support/screen_reader.h"
#include "support/started_state.h"
#include "support/test_console.h"

namespace {

struct PanelFixture : ::testing::Test {
    harness::TestConsole console;
    glen::GameState g = harness::startedState();
    PanelFixture() {
        con::setGraphicsMode();
        g.holeLength = 400;
        g.holePar = 4;
    }
    void showFairway() {
        glen::prepareFairwayPanel(g);
        glen::showFairwayPanel(g);
    }
    std::string right(int row) { return harness::screenText(row, 30, 10); }
};

TEST_F(PanelFixture, FairwayPanelBeforeTheFirstStrokeOfTheRound) {
    g.playerName = "Ann";
    showFairway();
    EXPECT_EQ(harness::screenText(18, 30, 10), "  Ann     ");
    EXPECT_EQ(right(20), "Par      4");
    EXPECT_EQ(right(21), "Len    400");
    EXPECT_EQ(right(22), "YTG    400");
    EXPECT_EQ(right(23), "Stroke   0");
    EXPECT_EQ(right(24), "Score    0");
}

TEST_F(PanelFixture, YardsToGoStartFromTheRoundedLength) {
    for (auto [length, shown] : {std::pair{385.5f, "386"}, {384.5f, "384"}}) {
        g.holeLength = length;
        g.distanceToPin = 17;  // left from the previous hole
        g.holeStrokes = 0;
        showFairway();
        EXPECT_EQ(right(22), std::string("YTG    ") + shown);
    }
    // After the first stroke the measured yards stand, shorter values leaving no stray digits.
    g.holeStrokes = 1;
    g.holeStrokesText = " 1";
    g.roundStrokes = 30;
    g.roundStrokesText = " 30";
    g.distanceToPin = 7;
    showFairway();
    EXPECT_EQ(right(22), "YTG      7");
    EXPECT_EQ(right(23), "Stroke   1");
    EXPECT_EQ(right(24), "Score   30");
    // A distance of 0 falls back on the length too, strokes or not.
    g.distanceToPin = 0;
    showFairway();
    EXPECT_EQ(right(22), "YTG    384");
    EXPECT_EQ(g.distanceToPin, 384);
}

TEST_F(PanelFixture, NameColumns) {
    const int columns[] = {34, 34, 33, 32, 32, 32, 31, 30, 30};
    for (int length = 0; length <= 8; ++length) {
        con::clearScreen();
        g.playerName = std::string(static_cast<std::size_t>(length), 'N');
        showFairway();
        std::string row = harness::screenText(18);
        std::size_t first = row.find('N');
        if (length > 0) { EXPECT_EQ(static_cast<int>(first) + 1, columns[length]) << length; }
    }
}

TEST_F(PanelFixture, VeryLongNameStartsInColumnOneAndStaysOnItsRow) {
    std::string name;
    for (int i = 0; i < 80; ++i) name += static_cast<char>('a' + i % 26);
    g.playerName = name;
    showFairway();
    EXPECT_EQ(harness::screenText(18), name.substr(0, 40));
    EXPECT_EQ(harness::screenText(19), std::string(40, ' '));
    EXPECT_EQ(right(20), "Par      4");

    // A name of 20 centres on column 24 and is cut after column 40 instead of wrapping.
    con::clearScreen();
    g.playerName = name.substr(0, 20);
    showFairway();
    EXPECT_EQ(harness::screenText(18), std::string(23, ' ') + name.substr(0, 17));
    EXPECT_EQ(harness::screenText(19), std::string(40, ' '));
}

TEST_F(PanelFixture, GreenPanelFeet) {
    g.currentHole = 12;
    g.holeStrokes = 3;
    g.roundStrokes = 41;
    struct Case {
        int base;
        const char* shown;
    };
    // The feet shown are floor(d + d * 0.18): three digits first, then shorter ones over them.
    const Case cases[] = {{100, "118"}, {5, "5"}, {6, "7"}, {10, "11"},
                          {50, "59"},   {0, "0"}, {1, "1"}};
    for (const Case& c : cases) {
        g.pinX = 159;
        g.pinY = 99;
        g.ballX = 159 + static_cast<float>(c.base) * 2.455f;
        g.ballY = 99;
        glen::showGreenPanel(g);
        EXPECT_EQ(g.distanceToPin, c.base);
        EXPECT_EQ(harness::screenText(21, 33, 7),
                  std::string("FTP") + std::string(4 - std::string(c.shown).size(), ' ') + c.shown);
    }
    EXPECT_EQ(harness::screenText(18, 33, 7), "Hole 12");
    EXPECT_EQ(harness::screenText(19, 33, 7), "Par   4");
    EXPECT_EQ(harness::screenText(20, 33, 7), "Len 400");
    EXPECT_EQ(harness::screenText(22, 33, 7), "Str   3");
    EXPECT_EQ(harness::screenText(23, 33, 7), "Sco  41");
    EXPECT_EQ(g.holeLabel, "12");
    EXPECT_EQ(g.parText, "4");
    EXPECT_EQ(g.lengthText, "400");
    EXPECT_EQ(g.holeStrokesText, "3");
    EXPECT_EQ(g.roundStrokesText, "41");
}

}  // namespace
