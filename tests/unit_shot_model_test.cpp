// The shot model: handicap classes, the two clock tables, the length step, the landing point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shot/shot.h"
#include "support/started_state.h"
#include "support/test_console.h"

using glen::HandicapClass;

namespace {

// The order matters: position c here is also the column in the expected tables and the letter
// picked from "ABCD", so the tests below pair a class with its figures by index alone.
constexpr HandicapClass CLASSES[] = {HandicapClass::A, HandicapClass::B, HandicapClass::C,
                                     HandicapClass::D};

// Pads one-digit seconds, so 7 gives "10:41:07"; without the zero the last two characters would be
// ":7", not a number of seconds.
std::string clockAt(int seconds) {
    return "10:41:" + std::string(seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// Each class begins exactly on its whole number (6, 11, 16), and a fraction just under it stays in
// the class before: 10.99 is still B, so the handicap is compared unrounded.
TEST(HandicapClassTest, BoundsBetweenClasses) {
    struct Case {
        float handicap;
        HandicapClass expected;
    };
    const Case cases[] = {
        {1, HandicapClass::A},      {5.9f, HandicapClass::A}, {6, HandicapClass::B},
        {10.99f, HandicapClass::B}, {11, HandicapClass::C},   {15.5f, HandicapClass::C},
        {15.99f, HandicapClass::C}, {16, HandicapClass::D},   {36, HandicapClass::D}};
    for (const Case& c : cases)
        EXPECT_EQ(glen::handicapClass(c.handicap), c.expected) << c.handicap;
}

// The factor by seconds, each row a range of seconds and the factors of classes A-D.
TEST(HandicapFactorTest, EverySecondOfEveryClass) {
    // Both ends of the range are included, so a row for a single second has from equal to to.
    struct Row {
        int from, to;
        float factor[4];
    };
    const Row rows[] = {
        {0, 0, {0.4f, 0.4f, 0.4f, 0.4f}},     {1, 1, {0.5f, 0.5f, 0.5f, 0.5f}},
        {2, 2, {0.7f, 0.6f, 0.6f, 0.6f}},     {3, 3, {0.83f, 0.7f, 0.7f, 0.7f}},
        {4, 4, {0.89f, 0.8f, 0.83f, 0.8f}},   {5, 5, {0.95f, 0.83f, 0.83f, 0.83f}},
        {6, 6, {1.02f, 0.86f, 0.86f, 0.86f}}, {7, 7, {1.05f, 0.86f, 0.86f, 0.86f}},
        {8, 9, {1, 0.89f, 0.86f, 0.86f}},     {10, 11, {1, 0.92f, 0.89f, 0.86f}},
        {12, 12, {1, 0.95f, 0.89f, 0.86f}},   {13, 13, {1, 0.95f, 0.89f, 0.89f}},
        {14, 15, {1, 0.98f, 0.92f, 0.89f}},   {16, 17, {1, 1.02f, 0.92f, 0.89f}},
        {18, 19, {1, 1.05f, 0.95f, 0.89f}},   {20, 21, {1, 1, 0.95f, 0.92f}},
        {22, 25, {1, 1, 0.98f, 0.92f}},       {26, 26, {1, 1, 1.02f, 0.92f}},
        {27, 29, {1, 1, 1.02f, 0.95f}},       {30, 33, {1, 1, 1.05f, 0.95f}},
        {34, 40, {1, 1, 1, 0.98f}},           {41, 47, {1, 1, 1, 1.02f}},
        {48, 53, {1, 1, 1, 1.05f}},           {54, 59, {1, 1, 1, 1}},
    };
    // Advanced once per second visited, whatever the row; dropping or widening one row moves the
    // total off 60.
    int covered = 0;
    for (const Row& row : rows) {
        for (int s = row.from; s <= row.to; ++s, ++covered) {
            for (int c = 0; c < 4; ++c) {
                // Exactly the single-precision constant: the figures must not drift.
                EXPECT_EQ(glen::handicapFactor(CLASSES[c], s), row.factor[c])
                    << "second " << s << " class "
                    << "ABCD"[c];
            }
        }
    }
    EXPECT_EQ(covered, 60);
}

TEST(DirectionDeviationTest, EverySecondOfEveryClass) {
    // Seconds 0-11; every later second leaves the direction alone.
    const float table[12][4] = {
        {-0.1f, -0.1f, -0.1f, -0.1f}, {0, -0.1f, -0.1f, -0.1f},
        {0, 0, -0.1f, -0.1f},         {0.1f, 0.1f, 0.1f, 0.1f},
        {0, 0.1f, 0.1f, 0.1f},        {0, 0, 0.1f, 0.1f},
        {-0.2f, -0.2f, -0.2f, -0.2f}, {0, 0, 0, -0.2f},
        {0.2f, 0.2f, 0.2f, 0.2f},     {0, 0, 0, 0.2f},
        {-0.3f, -0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f, 0.4f},
    };
    // Counted from what the function returns, not from the table, as a separate check on how often
    // each class is turned.
    int spoiled[4] = {};
    for (int s = 0; s < 60; ++s) {
        for (int c = 0; c < 4; ++c) {
            // The table has twelve rows, so the test on s also keeps the index inside it.
            float expected = s < 12 ? table[s][c] : 0.0f;
            float got = glen::directionDeviation(CLASSES[c], s);
            EXPECT_EQ(got, expected) << "second " << s << " class "
                                     << "ABCD"[c];
            if (got != 0) ++spoiled[c];
        }
    }
    // Each class adds two seconds to the one before: B adds 1 and 4, C adds 2 and 5, D adds 7 and
    // 9.
    EXPECT_EQ(spoiled[0], 6);
    EXPECT_EQ(spoiled[1], 8);
    EXPECT_EQ(spoiled[2], 10);
    EXPECT_EQ(spoiled[3], 12);
}

TEST(ShotModelTest, ClockSecondsAreTheLastTwoDigits) {
    harness::TestConsole console;
    // None of these equals the hour 10 or the minute 41, so reading the wrong field of the clock
    // would show.
    for (int s : {0, 7, 30, 59}) {
        console.setClock(clockAt(s));
        EXPECT_EQ(glen::clockSeconds(), s);
    }
}

TEST(ShotModelTest, ScaleByHandicapBeepsAndScalesThePower) {
    harness::TestConsole console;
    glen::GameState g = harness::startedState();
    g.handicap = 16;  // class D
    console.setClock(clockAt(0));
    g.shotPower = 0.1f;
    glen::scaleByHandicap(g);
    // The expected value is written as the same float product, since 0.04f may differ from it in
    // the last bit.
    EXPECT_EQ(g.shotPower, 0.1f * 0.4f);
    EXPECT_EQ(console.soundLog(), "beep\n");

    console.setClock(clockAt(50));
    g.shotPower = 1;
    glen::scaleByHandicap(g);
    // Second 50 gives class D 1.05, and the result is not capped at full power.
    EXPECT_EQ(g.shotPower, 1.05f);
}

TEST(ShotModelTest, ScatterSoundsOnlyWhenItTurnsTheStroke) {
    harness::TestConsole console;
    glen::GameState g = harness::startedState();
    // Screen rows grow downwards, so a negative quarter turn points up.
    const float up = -(g.PI * 0.5f);

    g.handicap = 3;  // class A: second 1 is not spoiled
    console.setClock(clockAt(1));
    g.aimAngle = up;
    glen::scatterDirection(g);
    EXPECT_EQ(g.aimAngle, up);
    EXPECT_EQ(console.soundLog(), "");

    g.handicap = 16;  // class D turns by 0.4 at second 11, class A by 0.3
    console.setClock(clockAt(11));
    // The angle still equals up here, because the silent call before left it untouched.
    glen::scatterDirection(g);
    EXPECT_EQ(g.aimAngle, up + 0.4f);
    EXPECT_EQ(console.soundLog(), "tone 130 10\nbeep\n");
    g.handicap = 1;
    // The deviation is added to the angle in place, so the 0.4 must be undone before class A is
    // tried at the same second.
    g.aimAngle = up;
    glen::scatterDirection(g);
    EXPECT_EQ(g.aimAngle, up + 0.3f);
}

TEST(ShotModelTest, LandingPointAlongTheAngle) {
    glen::GameState g = harness::startedState();
    g.ballX = 60;
    g.ballY = 100;
    g.aimAngle = -(g.PI * 0.5f);
    g.shotLength = 0;  // a club of 0 yards stays on the ball's point
    glen::landingPoint(g);
    EXPECT_EQ(g.shotX, 60);
    EXPECT_EQ(g.shotY, 100);

    // This length is already in pixels: 125 moves the point 125 rows, whereas playShot carries a
    // 400-yard stroke 200 pixels.
    g.shotLength = 125;
    glen::landingPoint(g);
    EXPECT_EQ(std::floor(g.shotX), 59);  // cos of the game's PI/2 is a hair below 0
    // 100 - 125 lies above the top edge; the landing point is not clamped to the picture.
    EXPECT_EQ(g.shotY, -25);
    EXPECT_EQ(g.shotX, 60 + 125 * std::cos(-(g.PI * 0.5f)));
}

}  // namespace
