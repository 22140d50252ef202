// The close-up of the green: the picture against the reference rendering, the mapping from the
// hole picture, and the two ball markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "green/green.h"
#include "shot/shot.h"
#include "support/screen_reader.h"
#include "support/test_console.h"

namespace {

using harness::pixel;

// Checks the close-up of the green by reading pixels and screen state back from a test console.
// Whole pictures are compared with stored frames that referenceFrame loads, while the markers and
// the clipped track are checked pixel by pixel. toGreenView is tested without a console, since it
// just turns the landing point and pin into close-up coordinates. The last test draws the view
// from several starting screens, with and without an earlier drawing, and requires the same result
// both times.
std::vector<std::uint8_t> referenceFrame(const std::string& name) {
    std::ifstream in(std::string(GLEN_REFERENCE_DIR) + "/" + name, std::ios::binary);
    // A file that cannot be opened gives an empty vector and no error, so the callers' comparisons
    // have to catch it.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

glen::GameState stateWithBallShape() {
    glen::GameState g;
    // Starting at the centre, the moves go up 1, left 1, down 2, right 2 and up 2, which traces
    // the ring of eight pixels around it. drawPuttTrack needs this shape for its end marker;
    // markBallOnGreen is tested without it.
    g.ballShape = "u1;l1;d2;r2;u2;";
    return g;
}

TEST(GreenView, MatchesTheReferenceRendering) {
    harness::TestConsole console;
    glen::GameState g;
    glen::drawGreenView(g);
    const con::ScreenState& screen = con::currentConsole().screen;
    EXPECT_EQ(screen.mode, con::Mode::Graphics);
    EXPECT_EQ(screen.background, 1);
    EXPECT_EQ(screen.palette, 0);
    const std::vector<std::uint8_t> expected = referenceFrame("green.fb");
    // Stops the test when the reference is missing or has the wrong length, before the contents
    // are compared.
    ASSERT_EQ(expected.size(), con::FRAME_BYTES);
    const std::vector<std::uint8_t> actual(screen.frame.begin(), screen.frame.end());
    // Compared as one truth value, so that a mismatch does not print two complete frames.
    EXPECT_TRUE(actual == expected) << "the green view differs from green.fb";
}

TEST(GreenView, UsesPaletteZeroWhateverTheGamePalette) {
    harness::TestConsole console;
    glen::GameState g;
    g.palette = 1;
    glen::drawGreenView(g);
    EXPECT_EQ(con::currentConsole().screen.palette, 0);
}

struct Mapping {
    float shotX, shotY, pinX, pinY;
    int greenX, greenY;
};

// Each coordinate is the close-up's pin position, 159 or 99, plus ten times the distance from the
// pin, rounded to an integer. For the first case that is 159 + (93 - 100) * 10 = 89 and 99 + (33 -
// 40) * 10 = 29.
TEST(GreenView, MapsTheLandingPointTenTimesMagnifiedAroundThePin) {
    const Mapping cases[] = {
        {93, 33, 100, 40, 89, 29},            // 7 left of and above the pin: the farthest corner
        {107, 47, 100, 40, 229, 169},         // 7 right and below
        {100, 43, 100, 40, 159, 129},         // on the pin's column
        {96, 40, 100, 40, 119, 99},           // on the pin's row
        {100, 40, 100, 40, 159, 99},          // on the pin
        {100.25f, 39.75f, 100, 40, 162, 96},  // 161.5 and 96.5 round to the even neighbour
        {100.35f, 39.65f, 100, 40, 162, 96},  // 162.49998 and 95.50002
    };
    for (const Mapping& c : cases) {
        glen::GameState g;
        g.shotX = c.shotX;
        g.shotY = c.shotY;
        g.pinX = c.pinX;
        g.pinY = c.pinY;
        glen::toGreenView(g);
        EXPECT_EQ(g.greenBallX, c.greenX) << c.shotX << "," << c.shotY;
        EXPECT_EQ(g.greenBallY, c.greenY) << c.shotX << "," << c.shotY;
    }
}

TEST(GreenView, FirstBallMarkerIsABackgroundSquareWithABrownCentre) {
    harness::TestConsole console;
    glen::GameState g;
    glen::drawGreenView(g);
    glen::markBallOnGreen(150, 90);  // on the green
    // The window is one pixel wider than the marker on each side, so the green around it, colour
    // 1, must be untouched.
    for (int y = 88; y <= 92; ++y)
        for (int x = 148; x <= 152; ++x) {
            const bool inside = x >= 149 && x <= 151 && y >= 89 && y <= 91;
            const int expected = x == 150 && y == 90 ? 3 : inside ? 0 : 1;
            EXPECT_EQ(pixel(x, y), expected) << x << "," << y;
        }
}

TEST(GreenView, PuttTrackIsDottedAndEndsInTheBallMarker) {
    harness::TestConsole console;
    glen::GameState g = stateWithBallShape();
    // The same calls draw a stroke's path on the hole picture; panel.fb holds one from (40, 40).
    glen::drawPuttTrack(g, 40, 40, 100, 60);
    // The pixel reader takes a frame buffer, so the loaded bytes are copied into one. If the file
    // could not be read, the buffer stays zero and the marker's pixels fail the comparison.
    const std::vector<std::uint8_t> reference = referenceFrame("panel.fb");
    con::FrameBuffer referenceFrameBuffer{};
    std::copy(reference.begin(), reference.end(), referenceFrameBuffer.begin());
    auto referencePixel = [&](int x, int y) {
        return harness::pixelOf(referenceFrameBuffer, x, y);
    };
    // The window is the track's own box with a margin of five pixels. The rest of the reference
    // picture is left out of the comparison.
    for (int y = 35; y <= 65; ++y)
        for (int x = 35; x <= 105; ++x)
            EXPECT_EQ(pixel(x, y), referencePixel(x, y)) << x << "," << y;
    EXPECT_EQ(pixel(100, 60), 2);
    EXPECT_EQ(pixel(99, 59), 3);
    EXPECT_EQ(pixel(101, 61), 3);
}

// The line falls one row per column, so it crosses the bottom edge after (309, 199), and its end
// at (340, 230) lies outside in both directions. Drawing must still leave the visible part in
// place.
TEST(GreenView, PuttTrackOffTheScreenIsClipped) {
    harness::TestConsole console;
    glen::GameState g = stateWithBallShape();
    glen::drawPuttTrack(g, 300, 190, 340, 230);
    EXPECT_EQ(pixel(300, 190), 0);  // the mask's first bit is 0: a dotted line starts unplotted
    EXPECT_EQ(pixel(301, 191), 3);
}

// The close-up is drawn once and copied after that: from whatever screen it starts, the copy
// must leave the screen exactly as drawing it does, the count of changes too (the window
// redraws by it).
TEST(GreenView, ACopiedCloseUpLeavesTheScreenAsDrawingDoes) {
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    // The starting screens differ in mode, colours, text cursor and drawing position, so a value
    // that the copy forgets to set shows up as a difference.
    const Case cases[] = {
        {"a text screen",
         [] {
             con::setTextMode();
             con::printText("Hole 3", con::Ending::Newline);
         }},
        {"a hole picture",
         [] {
             con::setGraphicsMode();
             con::setGraphicsColors(3, 1);
             con::fillBox(0, 20, 319, 199, 2);
             con::drawEllipse(100, 100, 40, 3);
             con::moveCursor(5, 7);
         }},
        {"the close-up with a putt on it",
         [] {
             glen::GameState g = stateWithBallShape();
             glen::drawGreenView(g);
             glen::markBallOnGreen(120, 90);
             glen::drawPuttTrack(g, 120, 90, 160, 100);
         }},
        {"the close-up itself",
         [] {
             glen::GameState g;
             glen::drawGreenView(g);
         }},
    };
    for (const Case& c : cases) {
        // Each call uses a console of its own, so the two runs share no screen. The flag adds one
        // drawing of the view before the starting screen is prepared.
        auto drawAfter = [&](bool drawnBefore) {
            harness::TestConsole console;
            glen::GameState g;
            if (drawnBefore) glen::drawGreenView(g);
            c.before();
            // Taken after the preparation, because the extra drawing has already raised the count
            // in one of the two runs. Subtracting it below leaves just the changes made by the
            // last drawGreenView.
            const std::uint64_t version = con::currentConsole().screen.version;
            glen::drawGreenView(g);
            // A copy, since the console is gone once the lambda returns.
            con::ScreenState s = con::currentConsole().screen;
            s.version -= version;
            return s;
        };
        const con::ScreenState drawn = drawAfter(false), copied = drawAfter(true);
        EXPECT_TRUE(copied.frame == drawn.frame) << c.name;
        EXPECT_EQ(copied.version, drawn.version) << c.name;
        EXPECT_EQ(copied.mode, drawn.mode) << c.name;
        EXPECT_EQ(copied.background, drawn.background) << c.name;
        EXPECT_EQ(copied.palette, drawn.palette) << c.name;
        // The drawing position and the text cursor leave no trace in the frame, but later relative
        // drawing and printing start from them, so they must agree too.
        EXPECT_EQ(copied.graphicsX, drawn.graphicsX) << c.name;
        EXPECT_EQ(copied.graphicsY, drawn.graphicsY) << c.name;
        EXPECT_EQ(copied.cursorRow, drawn.cursorRow) << c.name;
        EXPECT_EQ(copied.cursorColumn, drawn.cursorColumn) << c.name;
        EXPECT_EQ(copied.textForeground, drawn.textForeground) << c.name;
        EXPECT_EQ(copied.textBackground, drawn.textBackground) << c.name;
    }
}

}  // namespace
