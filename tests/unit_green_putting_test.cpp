// Putting on the close-up: the concession, the exact hole, the nine-stroke rule, the feet.
#include <gtest/gtest.h>

#include <string>

#include "green/green.h"
#include "green/green_phases.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

constexpr float LEFT = -3.141593f;  // -PI: straight to the left

glen::GameState greenState(float ballX, float ballY) {
    glen::GameState g;
    g.PI = glen::PI_START;
    g.ballShape = "u1;l1;d2;r2;u2;";
    g.blankLine = std::string(40, ' ');
    g.handicap = 16;
    g.holePar = 4;
    g.pinX = glen::GREEN_CENTRE_X;
    g.pinY = glen::GREEN_CENTRE_Y;
    g.ballX = ballX;
    g.ballY = ballY;
    g.aimAngle = LEFT;
    return g;
}

// A clock second that spoils no stroke, whatever the handicap.
struct QuietClock : harness::TestConsole {
    QuietClock() { setClock("10:00:30"); }
};

struct Concession {
    float ballX;  // on the pin's row, right of the hole
    int feet;     // distanceToPin before the putt
    bool holed;
};

TEST(Putting, ConcedesAPuttFromZeroOrOneFootButNotFromTwo) {
    const Concession cases[] = {
        {160, 0, true},   // 1 pixel: 0.41 feet
        {162, 1, true},   // 3 pixels: 1.22 feet
        {164, 2, false},  // 5 pixels: 2.04 feet
    };
    for (const Concession& c : cases) {
        QuietClock console;
        con::setGraphicsMode();
        glen::GameState g = greenState(c.ballX, 99);
        g.aimAngle = -glen::PI_START / 2;  // straight up, away from the hole
        g.shotLength = 30;
        const glen::PuttOutcome outcome = glen::playPutt(g);
        EXPECT_EQ(g.distanceToPin, c.feet) << c.ballX;
        EXPECT_EQ(outcome == glen::PuttOutcome::Holed, c.holed) << c.ballX;
        EXPECT_EQ(g.holeStrokes, 1);
        EXPECT_EQ(harness::pixel(static_cast<int>(c.ballX), 69), 2) << c.ballX;  // the track stays
        if (c.holed) {
            EXPECT_EQ(g.ballX, 159);
            EXPECT_EQ(g.ballY, 99);
        } else {
            EXPECT_EQ(g.ballY, 69);
        }
    }
}

TEST(Putting, APuttThatStopsOnePixelShortIsNotHoledButTheNextIsConceded) {
    QuietClock console;
    glen::GameState g = greenState(209, 99);  // 50 pixels right of the hole
    g.shotLength = 48.5f;                     // ends at 160.5, floored to 160
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_EQ(g.distanceToPin, 20);  // measured where the putt started
    EXPECT_EQ(g.ballX, 160);
    EXPECT_EQ(g.ballY, 99);
    EXPECT_EQ(g.shotPower, 0);

    g.aimAngle = -glen::PI_START / 2;  // any direction, any length
    g.shotLength = 40;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::Holed);
    EXPECT_EQ(g.holeStrokes, 2);
    EXPECT_EQ(g.resultMessage, "EAGLE!!!");
    EXPECT_EQ(g.resultMark, "#");
}

TEST(Putting, HoledOnlyWhenTheFlooredEndIsTheHolePixel) {
    struct Case {
        float length;
        bool holed;
    };
    for (const Case& c :
         {Case{49.5f, true}, Case{49.99f, true}, Case{50.5f, false}, Case{48.9f, false}}) {
        QuietClock console;
        glen::GameState g = greenState(209, 99);
        g.shotLength = c.length;
        EXPECT_EQ(glen::playPutt(g) == glen::PuttOutcome::Holed, c.holed) << c.length;
    }
}

TEST(Putting, NineStrokeRuleClosesAMissedNinthPutt) {
    QuietClock console;
    glen::GameState g = greenState(209, 99);
    g.holeStrokes = 8;
    g.shotLength = 10;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::DefaultScore);
    EXPECT_EQ(g.holeStrokes, 9);
    EXPECT_EQ(g.resultMessage, "");  // no named result: the card mark stays empty
    EXPECT_EQ(g.resultMark, "");
}

TEST(Putting, NinthPuttThatIsHoledOrConcededScoresAsHoled) {
    for (float ballX : {209.0f, 160.0f}) {
        QuietClock console;
        glen::GameState g = greenState(ballX, 99);
        g.holeStrokes = 8;
        g.shotLength = ballX == 209 ? 49.5f : 5;
        EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::Holed) << ballX;
        EXPECT_EQ(g.holeStrokes, 9);
        EXPECT_EQ(g.resultMessage, "Bad Day?");
    }
}

TEST(Putting, ACountAboveNineFromPenaltiesPutsOnUntilHoled) {
    QuietClock console;
    glen::GameState g = greenState(209, 99);
    g.holeStrokes = 9;  // penalties on the fairway took the count past the rule
    g.shotLength = 10;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_EQ(g.holeStrokes, 10);
    g.shotLength = 10;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_EQ(g.holeStrokes, 11);
}

TEST(Putting, ADeviatingSecondTurnsOnlyThePath) {
    harness::TestConsole console;
    console.setClock("10:00:03");  // +0.1 radian for every handicap
    glen::GameState g = greenState(209, 99);
    g.shotLength = 49.5f;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_LT(g.ballY, 99);  // turned clockwise from the left: above the hole
}

// ---- The whole green phase, by keys ------------------------------------------------------

struct GreenPhase : ::testing::Test {
    harness::TempDir dir;
    glen::GameState g = greenState(0, 0);

    // The ball reached the green at (gx, gy) of the close-up after `strokes` strokes.
    void arrive(int gx, int gy, float strokes) {
        g.greenBallX = gx;
        g.greenBallY = gy;
        g.holeStrokes = strokes;
        g.roundStrokes = strokes;
        g.currentHole = 1;
        g.holeLength = 400;
    }
};

struct AimCase {
    const char* keys;
    int degrees;
    const char* mark;
};

TEST_F(GreenPhase, PointerStartsStraightUpAndTurnsByCoarseAndFineSteps) {
    const AimCase cases[] = {
        {"{Enter}", 90, "C"},
        {".{Enter}", 98, "C"},
        {",{Enter}", 82, "C"},
        {"f,{Enter}", 89, "F"},
        {"f.{Enter}", 91, "F"},
        {"ff,{Enter}", 82, "C"},
        {"...........{Enter}", 178, "C"},
        {"............{Enter}", -174, "C"},  // the wrap keeps the step's overshoot
        {"x<>q{Esc}{Enter}", 90, "C"},       // keys of the fairway pointer do nothing here
    };
    for (const AimCase& c : cases) {
        harness::TestConsole console(c.keys, dir.path);
        con::setGraphicsMode();
        glen::GameState s = greenState(0, 0);
        glen::aimOnGreen(s);
        EXPECT_EQ(s.aimDegrees, c.degrees) << c.keys;
        EXPECT_EQ(s.aimModeMark, c.mark) << c.keys;
        EXPECT_LT(s.aimAngle, 0) << c.keys;
        EXPECT_GT(s.aimAngle, -2 * glen::PI_START) << c.keys;
        EXPECT_EQ(harness::cells(1, 1, 37), "Set Direction and Press ENTER when OK") << c.keys;
        EXPECT_EQ(harness::cells(2, 1, 4), "    ") << c.keys;  // Enter blanks the figure
    }
}

TEST_F(GreenPhase, AimingDropsKeysTypedAheadButTheMenuAfterZeroFeetKeepsThem) {
    {
        harness::TestConsole console("", dir.path);
        con::setGraphicsMode();
        console.headless().typedAhead = {".", "\r"};  // Enter typed while the needle was drawn
        glen::GameState s = greenState(0, 0);
        EXPECT_THROW(glen::aimOnGreen(s), con::ProgramEnd);
        EXPECT_EQ(s.aimDegrees, 98);
    }
    {
        harness::TestConsole console("", dir.path);
        con::setGraphicsMode();
        console.headless().typedAhead = {"x", "r"};
        glen::GameState s = greenState(0, 0);
        glen::puttMenu(s);
        EXPECT_EQ(harness::cells(1, 1, 27), "<H>elp  <C>ard  <R>e-Direct");
    }
}

TEST_F(GreenPhase, FeetEntryErasesThePointerAndTurnsFeetIntoPixelsDividingFirst) {
    struct FeetCase {
        const char* keys;
        float feet, length;
    };
    const FeetCase cases[] = {
        {"33{Enter}", 33, 65.622154f},  // multiplying first would give 65.622147
        {"10{Enter}", 10, 19.8855f},
        {"3{Enter}", 3, 5.9656496f},  // multiplying first: 5.9656501
        {"-25{Enter}", -25, -49.71375f},
        {"0{Enter}", 0, 7},  // no putt: the length stays as it was
        {"{Enter}", 0, 7},
    };
    for (const FeetCase& c : cases) {
        harness::TestConsole console(c.keys, dir.path);
        con::setGraphicsMode();
        glen::GameState s = greenState(0, 0);
        s.shotLength = 7;
        con::drawEllipse(glen::GREEN_POINTER_X, glen::GREEN_POINTER_Y, glen::POINTER_RING_RADIUS,
                         3);
        con::drawArc(glen::GREEN_POINTER_X, glen::GREEN_POINTER_Y, glen::POINTER_NEEDLE_RADIUS, 1,
                     -1.5f, -1.5f);
        con::setPixel(0, 74, 3);  // the corners of the pointer's box, inside it
        con::setPixel(51, 119, 3);
        con::setPixel(52, 99, 3);  // just outside it
        glen::askPuttFeet(s);
        EXPECT_EQ(s.shotPower, c.feet) << c.keys;
        EXPECT_EQ(s.shotLength, c.length) << c.keys;
        EXPECT_EQ(harness::cells(1, 1, 32), "FEET (.1 to 33) (0 to escape) ? ") << c.keys;
        int lit = 0;
        for (int y = 74; y <= 119; ++y)
            for (int x = 0; x <= 51; ++x) lit += harness::pixel(x, y) != 0;
        EXPECT_EQ(lit, 0) << c.keys;
        EXPECT_EQ(harness::pixel(52, 99), 3) << c.keys;
    }
}

TEST_F(GreenPhase, APuttOfTheRightFeetDropsTheBall) {
    harness::TestConsole console("{time 10:00:30}{Enter}25{Enter}", dir.path);
    // 50 pixels below and one right of the hole; 25 feet are 49.71 pixels. The game's PI is a
    // little above pi, so a needle pointing up leans left by 8 millionths of a pixel here: the
    // floored end lies on the hole's column.
    arrive(160, 149, 1);
    EXPECT_EQ(glen::playGreen(g), glen::Phase::HoleEnd);
    EXPECT_EQ(g.pinX, 159);
    EXPECT_EQ(g.pinY, 99);
    EXPECT_EQ(g.ballX, 159);
    EXPECT_EQ(g.ballY, 99);
    EXPECT_EQ(g.holeStrokes, 2);
    EXPECT_EQ(g.resultMessage, "EAGLE!!!");
    EXPECT_EQ(harness::pixel(159, 99), 2);  // the ball marker's red centre in the hole
}

TEST_F(GreenPhase, PuttsUntilTheShortOneIsConcededWithAnEscapeOnTheWay) {
    harness::TestConsole console(
        "{time 10:00:30}{Enter}10{Enter}"  // to (160, 129)
        "{Enter}0{Enter}xr"                // no putt: aim again
        "{Enter}15{Enter}"                 // to (160, 99), beside the hole
        "{Enter}1{Enter}",                 // conceded from 0 feet
        dir.path);
    arrive(160, 149, 2);
    EXPECT_EQ(glen::playGreen(g), glen::Phase::HoleEnd);
    EXPECT_EQ(g.holeStrokes, 5);  // 0 feet counted no stroke
    EXPECT_EQ(g.ballX, 159);
    EXPECT_EQ(g.ballY, 99);
    EXPECT_EQ(g.resultMessage, "BOGIE!!!");
}

TEST_F(GreenPhase, NegativeFeetSendTheBallAgainstTheNeedle) {
    harness::TestConsole console("{time 10:00:30}{Enter}-25{Enter}", dir.path);
    arrive(159, 50, 3);  // above the hole, the needle pointing up
    EXPECT_EQ(glen::playGreen(g), glen::Phase::HoleEnd);
    EXPECT_EQ(g.ballY, 99);
    EXPECT_EQ(g.holeStrokes, 4);
}

TEST_F(GreenPhase, NineStrokeRuleEndsThePhaseWithTheDefaultScore) {
    harness::TestConsole console("{time 10:00:30}{Enter}5{Enter}", dir.path);
    arrive(159, 149, 8);
    EXPECT_EQ(glen::playGreen(g), glen::Phase::HoleEnd);
    EXPECT_EQ(g.holeStrokes, 9);
    EXPECT_EQ(g.resultMessage, "");
    EXPECT_EQ(harness::cells(1, 1, 30), " **Default Score **  9-Strokes");
}

// The key script ends at a wait: the screen shows that wait's prompt.
std::string rowOneWhenTheKeysRunOut(const std::string& keys, glen::GameState& g) {
    harness::TempDir dir;
    harness::TestConsole console(keys, dir.path);
    EXPECT_THROW(glen::playGreen(g), con::ProgramEnd) << keys;
    return harness::graphicsRow(1);
}

TEST_F(GreenPhase, FeetPromptAndMenuShowOnTheMessageLine) {
    arrive(159, 149, 1);
    EXPECT_EQ(rowOneWhenTheKeysRunOut("{Enter}", g).substr(0, 32),
              "FEET (.1 to 33) (0 to escape) ? ");
    EXPECT_EQ(rowOneWhenTheKeysRunOut("{Enter}0{Enter}", g).substr(0, 28),
              "<H>elp  <C>ard  <R>e-Direct ");
    EXPECT_EQ(g.holeStrokes, 1);
}

TEST_F(GreenPhase, APuttFarOffTheScreenIsPlayedFromWhereItLies) {
    // 1000 feet carry the ball 1989 pixels up, past the screen's edge, where nothing is drawn; a
    // number too large for a real sends it beyond every pixel. Both putt on from there.
    for (const char* feet : {"1000", "1E+30", "1E+39"}) {
        harness::TestConsole console(std::string("{time 10:00:30}{Enter}") + feet + "{Enter}",
                                     dir.path);
        arrive(160, 149, 1);
        EXPECT_THROW(glen::playGreen(g), con::ProgramEnd) << feet;  // the keys end at the next aim
        EXPECT_EQ(g.holeStrokes, 2) << feet;
        EXPECT_LT(g.ballY, -1000) << feet;
        EXPECT_EQ(harness::cells(1, 1, 37), "Set Direction and Press ENTER when OK") << feet;
    }
}

}  // namespace
