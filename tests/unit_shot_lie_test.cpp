// The lie under the landing point: the 150 hazard bytes, where the byte is read, and the penalty.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "shot/shot.h"
#include "support/screen_reader.h"
#include "support/sound_witness.h"
#include "support/started_state.h"
#include "support/test_console.h"

namespace {

using glen::Lie;

TEST(ClassifyLieTest, TheHazardBytesByValue) {
    auto listedHazard = [](int b) {
        return (b >= 32 && b <= 47) || (b >= 96 && b <= 111) || (b >= 128 && b <= 191) ||
            (b >= 224 && b <= 239) || ((b & 0x0F) >= 8 && (b & 0x0F) <= 11) || b == 51 || b == 204;
    };
    int hazards = 0;
    for (int b = 0; b < 256; ++b) {
        Lie lie = glen::classifyLie(static_cast<float>(b));
        EXPECT_EQ(lie == Lie::Hazard, listedHazard(b)) << "byte " << b;
        if (lie == Lie::Hazard) ++hazards;
    }
    EXPECT_EQ(hazards, 150);
}

TEST(ClassifyLieTest, NamedBytes) {
    struct Case {
        int byte;
        Lie lie;
    };
    const Case cases[] = {
        {0x00, Lie::Clear},  {0x55, Lie::Clear},
        {0xFF, Lie::Clear},  // one colour, not 2
        {0x80, Lie::Hazard}, {0x08, Lie::Hazard},
        {0x02, Lie::Clear},                        // only the rightmost is not seen
        {0x33, Lie::Hazard}, {0xCC, Lie::Hazard},  // a dotted path
        {0xAA, Lie::Hazard},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glen::classifyLie(static_cast<float>(c.byte)), c.lie) << c.byte;
}

struct LieFixture : ::testing::Test {
    harness::TestConsole console;
    glen::GameState g = harness::startedState();
    LieFixture() { con::setGraphicsMode(); }
    float lieAt(float x, float y) {
        g.shotX = x;
        g.shotY = y;
        glen::readLie(g);
        return g.lieByte;
    }
};

TEST_F(LieFixture, ReadsTheGroupOfFourUnderThePoint) {
    // Even and odd rows lie in different banks; the group of four is x / 4.
    con::setPixel(100, 40, 2);   // leftmost pixel of group 25 of row 40
    con::setPixel(203, 41, 1);   // rightmost pixel of group 50 of row 41
    con::setPixel(319, 199, 3);  // the last pixel of the picture
    con::setPixel(0, 0, 2);
    EXPECT_EQ(lieAt(100, 40), 0x80);
    EXPECT_EQ(lieAt(103, 40), 0x80);
    EXPECT_EQ(lieAt(104, 40), 0x00);
    EXPECT_EQ(lieAt(100, 41), 0x00);
    EXPECT_EQ(lieAt(200, 41), 0x01);
    EXPECT_EQ(lieAt(316, 199), 0x03);
    EXPECT_EQ(lieAt(0, 0), 0x80);
}

TEST_F(LieFixture, OffThePictureIsOutOfBounds) {
    // Off the edges the row formula names bytes of other rows, the spare bank tails or memory
    // outside the frame buffer; none of them is read. The ground there reads as hazard.
    con::fillBox(0, 0, 319, 199, 1);
    const float points[][2] = {{-1, 50}, {320, 50},  {50, -1},    {50, 200},    {50, 203},
                               {-4, -2}, {-1000, 0}, {0, -30000}, {5000, 9000}, {319.5f, 0}};
    for (const auto& p : points) {
        EXPECT_EQ(lieAt(p[0], p[1]), 0xAA) << p[0] << "," << p[1];
        EXPECT_EQ(glen::classifyLie(g.lieByte), Lie::Hazard);
    }
    EXPECT_EQ(lieAt(319, 199), 0x55);
    EXPECT_EQ(lieAt(0, 0), 0x55);
}

TEST_F(LieFixture, PenaltyMessagesStandOverThePowerQuestionDuringTheTune) {
    harness::SoundWitness witness(console);
    con::moveCursor(18, 2);
    con::printText("How Hard..?");
    con::drawLine(20, 152, 150, 152, 1);
    g.lieByte = 0x33;
    glen::chargePenalty(g);
    EXPECT_EQ(witness.events(), "tone 130\ntone 0\ntone 50\n");
    const con::FrameBuffer& tune = witness.moments.front().frame;
    EXPECT_EQ(harness::screenTextOf(tune, 18, 1, 22), "  **** PENALTY *****  ");
    EXPECT_EQ(harness::screenTextOf(tune, 19, 1, 22), "    1-Stroke Added    ");
    // The line that removes the underlines runs from x 30 to x 135.
    EXPECT_EQ(harness::pixelOf(tune, 29, 152), 1);
    for (int x = 30; x <= 135; ++x) ASSERT_EQ(harness::pixelOf(tune, x, 152), 0) << x;
    EXPECT_EQ(harness::pixelOf(tune, 136, 152), 1);
}

TEST_F(LieFixture, PenaltyShowsItsMessagesCountsAndPlaysItsTune) {
    g.holeStrokes = 3;
    g.roundStrokes = 10;
    con::moveCursor(18, 2);
    con::printText("How Hard..?");
    con::drawLine(39, 152, 46, 152, 1);
    g.lieByte = 0x80;
    EXPECT_EQ(glen::classifyLie(g), Lie::Hazard);
    EXPECT_EQ(g.holeStrokes, 4);
    EXPECT_EQ(g.roundStrokes, 11);
    EXPECT_EQ(g.holeStrokesText, " 4");
    EXPECT_EQ(g.penaltyTaken, 1);
    EXPECT_EQ(console.soundLog(), "tone 130 4\ntone 0 2\ntone 50 20\n");
    // The messages are gone again with the prompt rows, underlines included.
    EXPECT_EQ(harness::screenText(18, 1, 21), std::string(21, ' '));
    EXPECT_EQ(harness::screenText(19, 1, 21), std::string(21, ' '));
    EXPECT_EQ(harness::pixel(40, 152), 0);

    g.lieByte = 0x55;
    EXPECT_EQ(glen::classifyLie(g), Lie::Clear);
    EXPECT_EQ(g.holeStrokes, 4);
}

}  // namespace
