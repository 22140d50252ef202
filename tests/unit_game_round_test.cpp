// The round driver: the hole advance and its end test, the summary, the panel clearing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/machine/pixels.h"
#include "program/round.h"
#include "state/screen.h"
#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/recorded_console.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using harness::outcome;
using harness::RecordedConsole;
using harness::textRow;

// Checks the round driver on scripted consoles: when a round ends, what finishing a hole writes
// and resets, what the summary shows, and which pixels each panel clearing fills. The tests follow
// the path of a round: roundIsOver decides from the hole just finished, advanceHole stores that
// hole's card row and moves currentHole on, and showRoundSummary reads the advanced currentHole
// and the stroke text in the state. A round restored from a file can reach the summary through
// openingPhase instead, without a hole being finished first. Calls that wait for keys or raise
// errors run inside outcome, which turns their ending into a text to compare.
TEST(RoundEnd, EndTestForTheHoleJustFinished) {
    struct Case {
        float finished, lastHole, courseHoles;
        bool over;
        const char* why;
    };
    // The chosen last hole ends the round by equality, not by being passed: with last hole 3 on a
    // 9-hole course, finishing 5 plays on, and finishing 9 ends the round through the course's
    // count.
    const Case cases[] = {
        {5, 5, 18, true, "the chosen last hole"},
        {4, 5, 18, false, "before the last hole"},
        {3, 5, 18, false, "a round from 3 to 5 plays 3, 4 and 5"},
        {18, 18, 18, true, "hole 18 ends it by both conditions"},
        {18, 0, 18, true, "a continued game ends after hole 18"},
        {17, 0, 18, false, "a continued game plays on before 18"},
        {18, 0, 19, true, "hole 18 ends even a 19-hole course"},
        {18, 19, 19, true, "hole 18 comes before a chosen hole 19"},
        {9, 0, 9, true, "a continued game ends at the last hole of a 9-hole course"},
        {8, 0, 9, false, "and not before it"},
        {9, 3, 9, true, "a last hole below the start hole ends at the course's last hole"},
        {5, 3, 9, false, "and plays on until then"},
        {2, 1, 2, true, "a two-hole course started at hole 2"},
        {9, 0, 9.5f, true, "a count of 9.5 has holes 1 to 9"},
        {19, 0, 19, true, "start hole 19 of 19 ends there"},
    };
    for (const Case& c : cases) {
        glen::GameState g;
        g.lastHole = c.lastHole;
        g.courseHoleCount = c.courseHoles;
        EXPECT_EQ(glen::roundIsOver(g, c.finished), c.over) << c.why;
    }
}

// Finishing hole 3 fills card row 3, so a row's index is its hole number. The round total of 17 is
// turned into text as it stands: the 5 strokes of the hole are not added again, so they must
// already be in it. Message, mark and stroke count are cleared so that the next hole starts
// without them.
TEST(RoundEnd, AdvanceWritesTheCardRowAndStartsTheNextHole) {
    harness::TestConsole console;
    glen::GameState g;
    g.courseHoleCount = 18;
    g.lastHole = 5;
    g.currentHole = 3;
    g.holeLabel = "3";
    g.holeStrokes = 5;
    g.roundStrokes = 17;
    g.cardRowCount = 2;
    g.resultMessage = "BOGEY";
    g.resultMark = "B";
    EXPECT_EQ(glen::advanceHole(g), glen::Phase::HoleSetUp);
    EXPECT_EQ(g.currentHole, 4);
    EXPECT_EQ(g.holeLabel, "4");
    EXPECT_EQ(g.roundStrokesText, "17");
    EXPECT_EQ(g.lastFinishedHole, 3);
    EXPECT_EQ(g.cardRowCount, 3);
    EXPECT_EQ(g.holeStrokesText, "5");
    EXPECT_EQ(g.cardRows[3], (glen::CardRow{"", "5", "B"}));
    EXPECT_EQ(g.resultMessage, "");
    EXPECT_EQ(g.resultMark, "");
    EXPECT_EQ(g.holeStrokes, 0);

    // This call finishes hole 4, which is before the last hole 5, so play goes on. The next one
    // finishes hole 5 and gives the summary, yet currentHole still moves on to 6. Row 5 has an
    // empty mark because the first advance cleared the "B" and nothing set a new one.
    g.holeStrokes = 4;
    EXPECT_EQ(glen::advanceHole(g), glen::Phase::HoleSetUp);
    g.holeStrokes = 3;
    EXPECT_EQ(glen::advanceHole(g), glen::Phase::Summary);
    EXPECT_EQ(g.currentHole, 6);
    EXPECT_EQ(g.cardRows[5], (glen::CardRow{"", "3", ""}));
}

// The card has rows 0 to 19. Finishing hole 20 asks for a row past the end, which must raise error
// 9 instead of writing outside the table.
TEST(RoundEnd, FinishingHoleNineteenWithoutAnEndIsErrorNineOnlyPastTheTable) {
    harness::TestConsole console;
    glen::GameState g;
    g.courseHoleCount = 25;  // never loads, but the table test must still hold
    g.currentHole = 20;
    EXPECT_EQ(outcome([&] { glen::advanceHole(g); }), "error 9");
}

// Esc opens the quit question on row 1, and "n" with Enter returns to waiting for keys: the "q" is
// still read, and the call stops when the script is empty. Rows 2 to 7 keep the summary, while row
// 1 still shows the answered question. The whole script makes exactly one beep.
TEST(RoundSummary, ScreenAndKeys) {
    RecordedConsole rc({"x", "\x1b", "n", "\r", "q"});
    con::setGraphicsMode();
    glen::GameState g;
    g.blankLine = std::string(40, ' ');
    g.currentHole = 6;
    g.courseName = "MINI";
    // The summary prints this text, so roundStrokes can stay unset here. Whoever opens the summary
    // must have filled the text before.
    g.roundStrokesText = "21";
    EXPECT_EQ(outcome([&] { glen::showRoundSummary(g); }), "keys used up");
    auto row = [&](int r) { return textRow(rc.console.screen, r); };
    EXPECT_EQ(row(1), "Want to Quit (Y/N) ? n                  ");
    EXPECT_EQ(row(2), "          MINI Country Club             ");
    EXPECT_EQ(row(3), "         with a score of 21.            ");
    EXPECT_EQ(row(4), std::string(40, ' '));
    EXPECT_EQ(row(5), "If you would like to review your score, ");
    EXPECT_EQ(row(6), "          press the Space-Bar.          ");
    EXPECT_EQ(row(7), "        To QUIT, press <Esc>ape         ");
    EXPECT_EQ(rc.sounds(), (std::vector<std::string>{"beep"}));
}

// currentHole is already one past the hole finished, so 6 is shown as 5 holes. With no keys in the
// script the call stops at its first wait, which leaves row 1 as it was first drawn.
TEST(RoundSummary, FirstRowNamesTheLastHoleFinished) {
    RecordedConsole rc({});
    con::setGraphicsMode();
    glen::GameState g;
    g.currentHole = 6;
    g.courseName = "MINI";
    g.roundStrokesText = "21";
    EXPECT_EQ(outcome([&] { glen::showRoundSummary(g); }), "keys used up");
    EXPECT_EQ(textRow(rc.console.screen, 1), "      You finished 5 Holes at the       ");
}

// Answering yes ends the program with code 0, and the farewell takes the place of the question on
// row 1.
TEST(RoundSummary, EscThenYesEnds) {
    RecordedConsole rc({"\x1b", "y", "\r"});
    con::setGraphicsMode();
    glen::GameState g;
    g.currentHole = 3;
    EXPECT_EQ(outcome([&] { glen::showRoundSummary(g); }), "ended 0");
    EXPECT_EQ(textRow(rc.console.screen, 1), "We hope you enjoyed Glenbrassie         ");
}

TEST(PanelClearing, EachFillsItsCornersInColourZero) {
    struct Case {
        void (*clear)();
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {glen::clearLowerPanel, 5, 131, 314, 194},
        {glen::clearPromptRows, 6, 132, 170, 156},
        {glen::clearCentreBox, 172, 132, 226, 177},
        {glen::clearLowerPromptRows, 6, 158, 170, 177},
    };
    for (const Case& c : cases) {
        harness::TestConsole console;
        con::setGraphicsMode();
        // The whole 320 by 200 screen starts in colour 3, so a pixel missed inside the box and one
        // cleared outside it both show up.
        con::fillBox(0, 0, 319, 199, 3);
        c.clear();
        auto pixel = [&](int x, int y) {
            return con::pixels::pixelOf(console.console.screen.frame, x, y);
        };
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // Both corners belong to the box: the lower panel from 5 to 314 is 310 pixels
                // wide, and from 131 to 194 it is 64 rows high.
                bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
                if (pixel(x, y) != (inside ? 0 : 3)) {
                    ADD_FAILURE() << "box " << c.x1 << "," << c.y1 << " pixel " << x << "," << y;
                    // Leaves the test at the first wrong pixel, since a misplaced box could
                    // otherwise report thousands of failures. The remaining boxes are then not
                    // checked.
                    return;
                }
            }
    }
}

}  // namespace

namespace {

using harness::MiniCourse;
using harness::screenLine;

// A round stored after the course's last hole (here from an error at the summary) opens at the
// summary again, on the graphics screen even after a club review, instead of at a hole without
// pictures.
TEST(RoundSummary, RestoredRoundPastTheCourseOpensAtTheSummary) {
    // The first script declines the club review, the second goes through it and leaves with Enter.
    // Both must arrive at the same summary.
    for (const char* review : {"n", "y{Enter}"}) {
        MiniCourse mini;
        // The 9 is the score expected on row 3 of the summary, and it equals the sum of the
        // strokes 4 and 5 stored below it.
        harness::writeFile(mini.file("CONTINUE.GME"), " 2 , 2 ,ANN, 9 \r\n4\r\n*\r\n5\r\n\r\n");
        harness::Result r = mini.run(std::string("n1 10{Enter}y") + review);
        std::string t = r.text();
        EXPECT_EQ(r.json()["mode"], "graphics") << review;
        EXPECT_EQ(screenLine(t, 1), "      You finished 2 Holes at the       ") << review;
        EXPECT_EQ(screenLine(t, 2), "          MINI Country Club             ") << review;
        EXPECT_EQ(screenLine(t, 3), "         with a score of 9.             ") << review;
        EXPECT_EQ(screenLine(t, 7), "        To QUIT, press <Esc>ape         ") << review;
    }
}

// The summary opens when the hole to play lies beyond the course's count. With a count of 9.5,
// hole 9 is still set up and hole 10 is past the end.
TEST(RoundSummary, OpeningPhase) {
    struct Case {
        float currentHole, courseHoles;
        glen::Phase phase;
    };
    const Case cases[] = {
        {1, 2, glen::Phase::HoleSetUp},    {2, 2, glen::Phase::HoleSetUp},
        {3, 2, glen::Phase::Summary},      {10, 9.5f, glen::Phase::Summary},
        {9, 9.5f, glen::Phase::HoleSetUp},
    };
    for (const Case& c : cases) {
        harness::TestConsole console;
        glen::GameState g;
        g.currentHole = c.currentHole;
        g.courseHoleCount = c.courseHoles;
        g.roundStrokes = 30;
        EXPECT_EQ(glen::openingPhase(g), c.phase) << c.currentHole << " of " << c.courseHoles;
        // On the way to the summary openingPhase has to write the stroke text itself, because no
        // advanceHole has run to do it. When a hole is set up instead, the text stays empty.
        EXPECT_EQ(g.roundStrokesText, c.phase == glen::Phase::Summary ? "30" : "");
    }
}

}  // namespace
