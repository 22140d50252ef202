// The score card: its layout, centred texts and totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/score.h"
#include "support/screen_reader.h"
#include "support/test_console.h"

namespace {

using harness::cells;  // a cell crossed by a line of the card reads "░"

// Draws the score card from game states built by hand and reads the screen back, as text cells for
// figures and names and as pixels for lines and boxes. A test builds the pars first, marks some
// holes as finished, then calls showScoreCard, which draws on the console owned by the fixture.
// Since the helpers store pars, strokes and marks but no sums, the totals checked here have to
// come from the drawing code itself.
glen::GameState course(int holes, const std::vector<int>& pars) {
    glen::GameState g;
    g.courseName = "MINI";
    g.playerName = "ANN";
    g.courseHoleCount = static_cast<float>(holes);
    // Holes count from 1 and the list from 0, so hole 1 takes pars[0]; the list needs at least as
    // many entries as there are holes.
    for (int hole = 1; hole <= holes; ++hole)
        g.courseHoles[hole][glen::ITEM_PAR] = std::to_string(pars[hole - 1]);
    return g;
}

// Fills only the hole's card row, as text; the round's stroke count stays untouched. A hole never
// passed here keeps empty fields on the card.
void finish(glen::GameState& g, int hole, const std::string& strokes, const std::string& mark) {
    g.cardRows[hole][glen::CARD_STROKES] = strokes;
    g.cardRows[hole][glen::CARD_SYMBOL] = mark;
}

// The card asks for a key, and the script holds two because some tests show it twice. The console
// is a member, so it exists before SetUp switches it to graphics.
struct Card : ::testing::Test {
    harness::TestConsole console{"xx"};
    void SetUp() override { con::setGraphicsMode(); }
};

TEST_F(Card, NineHoleCourseTotalsOnBothHalves) {
    glen::GameState g = course(9, {4, 4, 5, 3, 4, 4, 4, 3, 5});
    finish(g, 1, "5", "B");
    finish(g, 2, "4", "P");
    finish(g, 3, "6", "B");
    finish(g, 4, "3", "P");
    glen::showScoreCard(g);
    // A hole of the left half stands in row 2 * hole + 3: hole 1 in row 5, hole 4 in row 11, hole
    // 9 in row 21. The right half uses the same rows for holes 10 to 18.
    EXPECT_EQ(cells(5, 3, 13), "1░ 4 ░ 5 ░B");
    EXPECT_EQ(cells(11, 3, 13), "4░ 3 ░ 3 ░P");
    EXPECT_EQ(cells(13, 3, 13), "5░ 4 ░   ░ ");  // unfinished: its par, empty fields
    EXPECT_EQ(cells(21, 3, 13), "9░ 5 ░   ░ ");
    // The right half shows the numbers 10-18 with empty fields, and the whole course's totals.
    EXPECT_EQ(cells(5, 28, 39), "10░   ░   ░ ");
    EXPECT_EQ(cells(21, 28, 39), "18░   ░   ░ ");
    // All nine pars count, finished or not: 4+4+5+3+4+4+4+3+5 = 36. The strokes are those of the
    // four finished holes: 5+4+6+3 = 18.
    EXPECT_EQ(cells(23, 5, 10), "36 ░18");
    EXPECT_EQ(cells(23, 31, 37), "36 ░ 18");
}

// Each nine has par 36, so the left total stays 36 while the right one shows 72 for the whole
// course.
TEST_F(Card, EighteenHoleCourseCountsEveryParAndTheFinishedHoles) {
    glen::GameState g = course(18, {4, 4, 5, 3, 4, 4, 4, 3, 5, 4, 3, 5, 4, 4, 4, 3, 4, 5});
    finish(g, 1, "5", "B");
    finish(g, 2, "4", "P");
    finish(g, 3, "6", "B");
    finish(g, 4, "3", "P");
    glen::showScoreCard(g);
    EXPECT_EQ(cells(23, 5, 10), "36 ░18");    // out par 36, out strokes 18
    EXPECT_EQ(cells(23, 31, 37), "72 ░ 18");  // total par 72, total strokes 18
    EXPECT_EQ(cells(5, 28, 39), "10░ 4 ░   ░ ");
    EXPECT_EQ(cells(21, 28, 39), "18░ 5 ░   ░ ");
}

// Strokes are set flush right, so one digit gets a blank before it. The left total is 12+3 = 15;
// the right one adds 10+2 to that and shows 27.
TEST_F(Card, StrokesEndBeforeTheirEndColumnOnBothHalves) {
    glen::GameState g = course(18, std::vector<int>(18, 4));
    finish(g, 1, "12", "");
    finish(g, 2, "3", "$");
    finish(g, 11, "10", "");
    finish(g, 12, "2", "#");
    glen::showScoreCard(g);
    EXPECT_EQ(cells(5, 9, 13), "12 ░ ");  // two digits in columns 9-10, no mark
    EXPECT_EQ(cells(7, 9, 13), " 3 ░$");
    EXPECT_EQ(cells(7, 32, 39), "4 ░10 ░ ");  // par at 32, strokes end at 36, mark at 39
    EXPECT_EQ(cells(9, 32, 39), "4 ░ 2 ░#");
    EXPECT_EQ(cells(23, 5, 10), "36 ░15");
    EXPECT_EQ(cells(23, 31, 37), "72 ░ 27");
}

TEST_F(Card, DrawsTheFrameTheHalvesTheRulesAndTheFilledBoxes) {
    glen::GameState g = course(18, std::vector<int>(18, 4));
    glen::showScoreCard(g);
    struct Dot {
        int x, y, colour;
        const char* what;
    };
    // The points of colour 0 matter as much as the lines: they show that rules 26 and 28 are two
    // separate lines and that no box fills the space between columns.
    const Dot dots[] = {
        {0, 0, 2, "screen frame"},
        {319, 199, 2, "screen frame"},
        {300, 0, 2, "screen frame"},
        {0, 150, 2, "screen frame"},
        {1, 100, 1, "left half"},
        {109, 100, 1, "left half"},
        {209, 100, 1, "right half"},
        {318, 100, 1, "right half"},
        {150, 100, 0, "between the halves"},
        {40, 12, 1, "rule 12"},
        {40, 26, 1, "rule 26"},
        {40, 27, 0, "between 26 and 28"},
        {40, 28, 1, "rule 28"},
        {40, 43, 1, "rule 43"},
        {250, 187, 1, "rule 187"},
        {50, 173, 1, "rule 173"},
        {250, 173, 1, "rule 173"},
        {40, 174, 0, "below 173"},
        {3, 45, 1, "column 3"},
        {26, 45, 1, "column 26"},
        {58, 45, 1, "column 58"},
        {90, 45, 1, "column 90"},
        {107, 45, 1, "column 107"},
        {10, 45, 0, "between the columns"},
        {211, 45, 1, "column 211"},
        {234, 45, 1, "column 234"},
        {266, 45, 1, "column 266"},
        {298, 45, 1, "column 298"},
        {316, 45, 1, "column 316"},
        {240, 45, 0, "between the columns"},
        {98, 19, 2, "heading box"},
        {92, 14, 2, "heading box corner"},
        {105, 24, 2, "heading box corner"},
        {307, 19, 2, "heading box"},
        {314, 24, 2, "heading box corner"},
        {14, 180, 2, "totals number box"},
        {24, 185, 2, "totals number box corner"},
        {222, 180, 2, "totals number box"},
        {98, 180, 2, "totals symbol box"},
        {307, 180, 2, "totals symbol box"},
        {300, 175, 2, "totals symbol box corner"},
    };
    for (const Dot& d : dots)
        EXPECT_EQ(harness::pixel(d.x, d.y), d.colour) << d.what << " " << d.x << "," << d.y;
}

// Both names have an odd length and so land on a half. Rounding halves up would also give 18 for
// LAKES but would move MACLEOD from column 16 to 17.
TEST_F(Card, TextsAreCentredWithHalvesToTheEvenColumn) {
    glen::GameState g = course(9, std::vector<int>(9, 4));
    g.courseName = "LAKES";    // 20 - 2.5 = 17.5: column 18
    g.playerName = "MACLEOD";  // 20 - 3.5 = 16.5: column 16
    glen::showScoreCard(g);
    EXPECT_EQ(cells(1, 17, 23), "░LAKES░");
    EXPECT_EQ(cells(4, 15, 23), " MACLEOD ");
    const std::string date = con::readDateText();
    // The date is centred about 21, not 20 as the names are: a text of ten characters would start
    // at 21 - 5 = column 16.
    const int column = glen::roundToInteger(21 - static_cast<float>(date.size()) / 2);
    EXPECT_EQ(cells(6, column, column + static_cast<int>(date.size()) - 1), date);
    EXPECT_EQ(cells(3, 2, 11), "No░Par░Str");
    EXPECT_EQ(cells(19, 15, 26), "$ =Hole in 1");
    EXPECT_EQ(cells(23, 15, 22), "B =Bogie");
    EXPECT_EQ(cells(25, 14, 26), "press any key");
}

TEST_F(Card, ANameTooLongToCentreStartsInColumnOne) {
    glen::GameState g = course(9, std::vector<int>(9, 4));
    g.playerName = std::string(39, 'N');  // 20 - 19.5 rounds to column 0
    glen::showScoreCard(g);
    EXPECT_EQ(cells(4, 1, 39), std::string(39, 'N'));
    g.playerName = std::string(70, 'M');
    glen::showScoreCard(g);
    EXPECT_EQ(cells(4, 1, 40), std::string(40, 'M'));
    EXPECT_EQ(cells(5, 1, 2), "░ ");  // nothing spilled into the first hole's line
}

TEST_F(Card, ShowingTheCardChangesNoGameStateAndDrawsTheSamePicture) {
    glen::GameState g = course(18, std::vector<int>(18, 4));
    finish(g, 1, "5", "B");
    glen::showScoreCard(g);
    // This has to be a copy: a reference would follow the second drawing and compare the frame
    // with itself.
    const con::FrameBuffer first = con::currentConsole().screen.frame;
    const std::string before = glen::stateJson(g);
    glen::showScoreCard(g);
    EXPECT_EQ(glen::stateJson(g), before);
    EXPECT_TRUE(con::currentConsole().screen.frame == first);
}

}  // namespace
