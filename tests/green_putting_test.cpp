// Putting on the close-up: the concession, the exact hole, the nine-stroke rule, the feet.
#include <gtest/gtest.h>

#include <string>

#include "green/green.h"
#include "support/harness.h"

namespace {

constexpr float LEFT = -3.141593f;   // -PI: straight to the left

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
    float ballX;      // on the pin's row, right of the hole
    int feet;         // distanceToPin before the putt
    bool holed;
};

TEST(Putting, ConcedesAPuttFromZeroOrOneFootButNotFromTwo) {
    const Concession cases[] = {
        {160, 0, true},    // 1 pixel: 0.41 feet
        {162, 1, true},    // 3 pixels: 1.22 feet
        {164, 2, false},   // 5 pixels: 2.04 feet
    };
    for (const Concession& c : cases) {
        QuietClock console;
        glen::GameState g = greenState(c.ballX, 99);
        g.aimAngle = -glen::PI_START / 2;   // straight up, away from the hole
        g.shotLength = 30;
        const glen::PuttOutcome outcome = glen::playPutt(g);
        EXPECT_EQ(g.distanceToPin, c.feet) << c.ballX;
        EXPECT_EQ(outcome == glen::PuttOutcome::Holed, c.holed) << c.ballX;
        EXPECT_EQ(g.holeStrokes, 1);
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
    glen::GameState g = greenState(209, 99);   // 50 pixels right of the hole
    g.shotLength = 48.5f;                       // ends at 160.5, floored to 160
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_EQ(g.distanceToPin, 20);             // measured where the putt started
    EXPECT_EQ(g.ballX, 160);
    EXPECT_EQ(g.ballY, 99);
    EXPECT_EQ(g.shotPower, 0);

    g.aimAngle = -glen::PI_START / 2;           // any direction, any length
    g.shotLength = 40;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::Holed);
    EXPECT_EQ(g.holeStrokes, 2);
    EXPECT_EQ(g.resultMessage, "EAGLE!!!");
    EXPECT_EQ(g.resultMark, "#");
}

TEST(Putting, HoledOnlyWhenTheFlooredEndIsTheHolePixel) {
    struct Case { float length; bool holed; };
    for (const Case& c : {Case{49.5f, true}, Case{49.99f, true}, Case{50.5f, false}, Case{48.9f, false}}) {
        QuietClock console;
        glen::GameState g = greenState(209, 99);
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
    EXPECT_EQ(g.resultMessage, "");   // no named result: the card mark stays empty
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
    g.holeStrokes = 9;   // penalties on the fairway took the count past the rule
    g.shotLength = 10;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_EQ(g.holeStrokes, 10);
    g.shotLength = 10;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_EQ(g.holeStrokes, 11);
}

TEST(Putting, ADeviatingSecondTurnsOnlyThePath) {
    harness::TestConsole console;
    console.setClock("10:00:03");   // +0.1 radian for every handicap
    glen::GameState g = greenState(209, 99);
    g.shotLength = 49.5f;
    EXPECT_EQ(glen::playPutt(g), glen::PuttOutcome::PlayOn);
    EXPECT_LT(g.ballY, 99);   // turned clockwise from the left: above the hole
}

}  // namespace
