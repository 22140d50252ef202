// A full stroke: the path and the ball, the count, the distance, and what comes next.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/console.h"
#include "shot/shot.h"
#include "shot/shot_phases.h"
#include "support/screen_reader.h"
#include "support/sound_witness.h"
#include "support/started_state.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using glen::Phase;

TEST(MeasureYardsToPinTest, RoundsHalvesToEven) {
    struct Case {
        float ballX, ballY, pinX, pinY;
        int yards;
    };
    const Case cases[] = {
        {100, 100, 103, 104, 10},                                    // 5 pixels
        {100, 100, 101, 101, 3},                                     // 2.83 yards
        {100, 100, 100, 100, 0},      {100, 100, 112.25f, 100, 24},  // 24.5
        {100, 100, 112.75f, 100, 26},                                // 25.5
        {60, 100, 260, 100, 400},
    };
    for (const Case& c : cases) {
        glen::GameState g;
        g.ballX = c.ballX;
        g.ballY = c.ballY;
        g.pinX = c.pinX;
        g.pinY = c.pinY;
        glen::measureYardsToPin(g);
        EXPECT_EQ(g.distanceToPin, c.yards) << c.pinX << "," << c.pinY;
    }
}

TEST(MeasureFeetToPinTest, DividesGreenPixels) {
    glen::GameState g;
    g.pinX = 159;
    g.pinY = 99;
    g.ballX = 159 + 24.55f;
    g.ballY = 99;
    glen::measureFeetToPin(g);
    EXPECT_EQ(g.distanceToPin, 10);
}

TEST(CountStrokeTest, CountsHoleAndRoundWithTheirTexts) {
    harness::TestConsole console;
    glen::GameState g;
    g.holeStrokes = 9;
    g.roundStrokes = 40;
    glen::countStroke(g);
    EXPECT_EQ(g.holeStrokes, 10);
    EXPECT_EQ(g.roundStrokes, 41);
    EXPECT_EQ(g.holeStrokesText, " 10");
    EXPECT_EQ(g.roundStrokesText, " 41");
}

// A stroke on a blank graphics screen at second 30 of the clock, where the factor is 1 and
// the direction is not turned (handicap 10).
struct StrokeFixture : ::testing::Test {
    harness::TestConsole console;
    glen::GameState g = harness::startedState();
    StrokeFixture() {
        console.setClock("10:00:30");
        con::setGraphicsMode();
        g.pinX = 160;
        g.pinY = 60;
        g.holePar = 4;
        g.holeLength = 300;
    }
    // A club of 0 yards: the ball lands where it lies, pin + (dx, dy).
    Phase strokeInPlace(float dx, float dy) {
        g.ballX = g.pinX + dx;
        g.ballY = g.pinY + dy;
        g.shotLength = 0;
        g.shotPower = 1;
        g.aimAngle = -(g.PI * 0.5f);
        return glen::playShot(g);
    }
};

TEST_F(StrokeFixture, TheGreenSquare) {
    struct Case {
        float dx, dy;
        Phase phase;
        int greenX, greenY;
    };
    const Case cases[] = {
        {7, 7, Phase::GreenArrival, 229, 169},    {-7, -7, Phase::GreenArrival, 89, 29},
        {7, -7, Phase::GreenArrival, 229, 29},    {-7, 7, Phase::GreenArrival, 89, 169},
        {3, -4, Phase::GreenArrival, 189, 59},    {8, 0, Phase::StrokeStart, 239, 99},
        {0, -8, Phase::StrokeStart, 159, 19},     {-8, -8, Phase::StrokeStart, 79, 19},
        {-40, 30, Phase::StrokeStart, -241, 399},
    };
    for (const Case& c : cases) {
        g.holeStrokes = 0;
        EXPECT_EQ(strokeInPlace(c.dx, c.dy), c.phase) << c.dx << "," << c.dy;
        EXPECT_EQ(g.pinOffsetX, std::fabs(c.dx));
        EXPECT_EQ(g.pinOffsetY, std::fabs(c.dy));
        EXPECT_EQ(g.greenBallX, c.greenX);
        EXPECT_EQ(g.greenBallY, c.greenY);
        EXPECT_EQ(g.holeStrokes, 1);
        EXPECT_EQ(g.shotPower, 0);
    }
}

TEST_F(StrokeFixture, HoledOnThePinFromAfar) {
    // 400 yards at full power along the needle snapped to pointing right: 200 pixels.
    g.ballX = 60;
    g.ballY = 100;
    g.pinX = 260;
    g.pinY = 100;
    g.shotLength = 400;
    g.shotPower = 1;
    g.aimAngle = -0.001f - g.PI * 2.0f + 0.0011f;
    EXPECT_EQ(glen::playShot(g), Phase::HoleEnd);
    EXPECT_EQ(g.ballX, 260);
    EXPECT_EQ(g.ballY, 100);
    EXPECT_EQ(g.holeStrokes, 1);
    EXPECT_EQ(g.distanceToPin, 0);
    EXPECT_EQ(g.resultMessage, "HOLE IN 1!!!");
}

TEST_F(StrokeFixture, TheNineStrokeRule) {
    // Holed on the ninth stroke is a holed ball; ending in the green square on the ninth is
    // the default score, and the green is not entered.
    g.holeStrokes = 8;
    EXPECT_EQ(strokeInPlace(0, 0), Phase::HoleEnd);
    EXPECT_EQ(g.resultMessage, "Bad Day?");

    g = harness::startedState();
    g.pinX = 160;
    g.pinY = 60;
    g.holeStrokes = 8;
    harness::SoundWitness witness(console);
    EXPECT_EQ(strokeInPlace(3, 3), Phase::HoleEnd);
    EXPECT_EQ(g.holeStrokes, 9);
    EXPECT_EQ(g.resultMessage, "");
    // The stroke's beep, the rule's beep, then the message held by the pause.
    EXPECT_EQ(witness.events(), "beep\nbeep\npause\n");
    const con::FrameBuffer& held = witness.first("pause")->frame;
    EXPECT_EQ(harness::screenTextOf(held, 21, 2, 21), " ** Default Score ** ");
    EXPECT_EQ(harness::screenTextOf(held, 22, 6, 9), "9-Strokes");
}

TEST_F(StrokeFixture, PenaltyCountsFirstAndTheRuleComparesWithNine) {
    struct Case {
        float countedBefore;
        Phase phase;
        float countedAfter;
    };
    const Case cases[] = {
        {6, Phase::StrokeStart, 8},
        {7, Phase::HoleEnd, 9},       // the penalty brings a seventh and an eighth to 9
        {8, Phase::StrokeStart, 10},  // past 9: the rule does not fire, play goes on
    };
    for (const Case& c : cases) {
        con::clearScreen();
        con::fillBox(100, 90, 120, 110, 2);  // a hazard well off the green
        g.holeStrokes = c.countedBefore;
        g.roundStrokes = 20;
        EXPECT_EQ(strokeInPlace(-50, 40), c.phase) << c.countedBefore;
        EXPECT_EQ(g.holeStrokes, c.countedAfter);
        EXPECT_EQ(g.roundStrokes, 22);
        EXPECT_EQ(g.penaltyTaken, 0);
        // The hazard mark: a 7x7 square of colour 2 with the ball in colour 3.
        EXPECT_EQ(harness::pixel(110, 100), 3);
        EXPECT_EQ(harness::pixel(107, 97), 2);
        EXPECT_EQ(harness::pixel(113, 103), 2);
    }
}

TEST_F(StrokeFixture, PenaltyComesBeforeTheFlightAndTheMarkAfterThePause) {
    // From (60, 100) 50 pixels right onto a single hazard pixel at (110, 100).
    harness::SoundWitness witness(console);
    con::setPixel(110, 100, 2);
    con::setPixel(199, 155, 1);  // something in the centre box
    g.ballX = 60;
    g.ballY = 100;
    g.shotLength = 100;
    g.shotPower = 1;
    g.aimAngle = -0.001f - g.PI * 2.0f + 0.0011f;
    EXPECT_EQ(glen::playShot(g), Phase::StrokeStart);
    ASSERT_EQ(g.ballX, 110);
    ASSERT_EQ(g.ballY, 100);
    EXPECT_EQ(witness.events(), "beep\ntone 130\ntone 0\ntone 50\npause\n");
    auto pathPixels = [](const con::FrameBuffer& fb) {
        int n = 0;
        for (int x = 61; x <= 107; ++x) n += harness::pixelOf(fb, x, 100) == 3;
        return n;
    };
    const con::FrameBuffer& tune = witness.first("tone 130")->frame;
    EXPECT_EQ(pathPixels(tune), 0);
    const con::FrameBuffer& paused = witness.first("pause")->frame;
    EXPECT_EQ(pathPixels(paused), 24);                 // every other pixel of the dotted path
    EXPECT_EQ(harness::pixelOf(paused, 110, 100), 2);  // the ball's centre, no mark yet
    EXPECT_EQ(harness::pixelOf(paused, 107, 97), 0);
    EXPECT_EQ(harness::pixelOf(paused, 199, 155), 1);
    EXPECT_EQ(harness::pixel(110, 100), 3);
    EXPECT_EQ(harness::pixel(107, 97), 2);
    EXPECT_EQ(harness::pixel(113, 103), 2);
    EXPECT_EQ(harness::pixel(114, 104), 0);
    EXPECT_EQ(harness::pixel(199, 155), 0);  // the centre box is cleared last
}

TEST_F(StrokeFixture, AHazardOnThePinIsChargedBeforeTheBallIsHoled) {
    con::fillBox(150, 50, 170, 70, 2);
    EXPECT_EQ(strokeInPlace(0, 0), Phase::HoleEnd);
    EXPECT_EQ(g.holeStrokes, 2);
    EXPECT_EQ(g.resultMessage, "EAGLE!!!");
}

TEST_F(StrokeFixture, TheLastBallMarkerLiesUnderAStrokeOfNoLength) {
    // The marker's centre pixel is colour 2: a hazard unless it is the rightmost of its group.
    struct Case {
        float dx;
        float strokes;
    };
    const Case cases[] = {{-59, 3}, {-57, 2}};  // x 101 and x 103
    for (const Case& c : cases) {
        con::clearScreen();
        g.holeStrokes = 0;
        strokeInPlace(c.dx, 0);
        EXPECT_EQ(g.holeStrokes, 1);
        strokeInPlace(c.dx, 0);
        EXPECT_EQ(g.holeStrokes, c.strokes) << g.pinX + c.dx;
    }
}

TEST_F(StrokeFixture, DrawsThePathAndTheBallLikeTheReference) {
    // From (40, 40) to just beyond (100, 60), floored onto it. The reference panel holds the
    // same path and marker above the panel (rows 0-130).
    g.ballX = 40;
    g.ballY = 40;
    float dx = 60.3f, dy = 20.3f;
    g.shotLength = 2.0f * std::sqrt(dx * dx + dy * dy);
    g.shotPower = 1;
    g.aimAngle = std::atan2(dy, dx) - 2.0f * g.PI;
    EXPECT_EQ(glen::playShot(g), Phase::StrokeStart);
    ASSERT_EQ(g.ballX, 100);
    ASSERT_EQ(g.ballY, 60);
    std::string reference = harness::readFile(std::string(GLEN_REFERENCE_DIR) + "/panel.fb");
    ASSERT_EQ(reference.size(), 16384u);
    std::vector<std::uint8_t> ref(reference.begin(), reference.end());
    int differences = 0;
    for (int y = 0; y < 131; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (harness::pixel(x, y) != harness::pixelOf(ref, x, y)) ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(g.distanceToPin, 120);  // 60 pixels short of the pin
}

TEST_F(StrokeFixture, OffThePictureCostsAStrokeAndIsPlayedFromThere) {
    g.ballX = 300;
    g.ballY = 60;
    g.shotLength = 100;  // 50 pixels to the right, past the edge
    g.shotPower = 1;
    g.aimAngle = -0.001f - g.PI * 2.0f + 0.0011f;
    EXPECT_EQ(glen::playShot(g), Phase::StrokeStart);
    EXPECT_EQ(g.ballX, 350);
    EXPECT_EQ(g.ballY, 60);
    EXPECT_EQ(g.holeStrokes, 2);
}

TEST_F(StrokeFixture, AWildYardageIsPlayedOutOfBoundsWithoutHarm) {
    // A club file may hold any number: the ball flies far beyond the picture, the path is
    // clipped, and the lie is out of bounds.
    for (float yards : {1e5f, -1e5f, 3e38f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        g.ballX = 60;
        g.ballY = 100;
        g.holeStrokes = 0;
        g.shotLength = yards;
        g.shotPower = 1;
        g.aimAngle = -0.7f;
        EXPECT_EQ(glen::playShot(g), Phase::StrokeStart) << yards;
        EXPECT_EQ(g.holeStrokes, 2) << yards;
    }
}

TEST(AwaitGreenTest, SweepThenBarThenTheWaitForSpace) {
    harness::TestConsole console("rRqQgG{Esc}{Up}x ");
    harness::SoundWitness witness(console);
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    g.holeLength = 300;
    g.holePar = 4;
    g.holeStrokes = 2;
    g.holeStrokesText = " 2";
    g.roundStrokes = 2;
    g.roundStrokesText = " 2";
    g.distanceToPin = 10;
    con::moveCursor(18, 2);
    con::printText("How Hard..?");
    con::setPixel(199, 155, 1);
    EXPECT_EQ(glen::awaitGreen(g), Phase::Green);
    std::string sweep;
    for (int f = 1000; f <= 6000; f += 100) sweep += "tone " + std::to_string(f) + "\n";
    EXPECT_EQ(witness.events(), sweep);
    // The bar and the panel come after the sweep, with the yards left by the stroke.
    const con::FrameBuffer& during = witness.moments.back().frame;
    EXPECT_EQ(harness::screenTextOf(during, 24, 3, 26), std::string(26, ' '));
    EXPECT_EQ(harness::screenText(24, 3, 26), "Help Reset Card Value Quit");
    EXPECT_EQ(harness::screenText(22, 30, 10), "YTG     10");
    EXPECT_EQ(harness::screenText(18, 2, 20), "On the GREEN        ");
    EXPECT_EQ(harness::screenText(19, 2, 20), "Press <SPACE>       ");
    EXPECT_EQ(harness::pixel(199, 155), 0);
}

}  // namespace
