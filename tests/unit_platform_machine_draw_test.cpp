// Drawing rules beyond the reference scenes: the mask start, clipping, macros, odd input.
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/reference_scenes.h"
#include "support/screen_reader.h"

namespace {

using harness::GraphicsScreen;
using harness::pixelOf;

std::set<std::pair<int, int>> litPixels(const con::FrameBuffer& f) {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < con::SCREEN_WIDTH; ++x)
            if (pixelOf(f, x, y)) lit.insert({x, y});
    return lit;
}

// A plain Bresenham walk over every pixel of the line, for comparison with the clipped one.
std::set<std::pair<int, int>> wholeLineOnScreen(int x0, int y0, int x1, int y1) {
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const long dx = std::abs(x1 - x0), dy = y1 - y0, sx = x1 >= x0 ? 1 : -1;
    const long major = std::max(dx, dy), minor = std::min(dx, dy);
    std::set<std::pair<int, int>> lit;
    long m = 0;
    for (long k = 0; k <= major; ++k) {
        // m = round(k * minor / major), halves towards the first end
        while (major && 2 * k * minor - (2 * m + 1) * major > 0) ++m;
        const long x = dx >= dy ? x0 + sx * k : x0 + sx * m;
        const long y = dx >= dy ? y0 + m : y0 + k;
        if (x >= 0 && x < 320 && y >= 0 && y < 200) lit.insert({int(x), int(y)});
    }
    return lit;
}

TEST_F(GraphicsScreen, LinesFarOffTheScreenDrawTheirVisiblePartExactly) {
    const std::vector<std::vector<int>> lines = {
        {-5000, 30, 6000, 170},   {160, -3000, 100, 4000}, {-2000, -2000, 2500, 2300},
        {5000, -100, -4000, 260}, {-700, 199, 1000, 0},    {-100, 50, -10, 60},
        {0, 0, 319, 199},         {-5000, 30, 6000, 30},   {250, 199, 3, 199},
        {-40, -1, 400, -1},       {77, 120, 77, 120},
    };
    for (const auto& l : lines) {
        con::clearScreen();
        con::drawLine(float(l[0]), float(l[1]), float(l[2]), float(l[3]), 2);
        EXPECT_EQ(litPixels(screen().frame), wholeLineOnScreen(l[0], l[1], l[2], l[3]))
            << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
    }
}

// A far end is cut where the line leaves the square of the position limit, never pulled to
// the limit on its own: the screen shows the same pixels as a near line of the same slope.
TEST_F(GraphicsScreen, ALineWithAFarEndKeepsItsSlope) {
    struct Case {
        float x1, y1, x2, y2;    // the far line
        int nx1, ny1, nx2, ny2;  // a near line of the same slope through the same pixels
    };
    const Case cases[] = {
        {0, 0, 1e7f, 5e6f, 0, 0, 400, 200},                // one end far, shallow
        {160, 0, 1.0e8f + 160, 1e9f, 160, 0, 180, 200},    // steep
        {-2e7f, -1e7f, 2e7f, 1e7f, -400, -200, 400, 200},  // both ends far, through the screen
        {3e9f, 100, -3e9f, 100, 400, 100, -100, 100},      // horizontal, given from the right
        {50, 1e30f, 50, -1e30f, 50, 300, 50, -100},        // vertical, ends beyond any integer
    };
    for (const Case& c : cases) {
        con::clearScreen();
        con::drawLine(c.x1, c.y1, c.x2, c.y2, 2);
        EXPECT_EQ(litPixels(screen().frame), wholeLineOnScreen(c.nx1, c.ny1, c.nx2, c.ny2))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
    con::clearScreen();
    con::drawLine(2e6f, 0, 3e6f, 5, 3);  // wholly beyond the limit: nothing shows
    EXPECT_TRUE(litPixels(screen().frame).empty());
    EXPECT_EQ(screen().graphicsX, 1000000);  // the cursor takes the given end, as clamped
    EXPECT_EQ(screen().graphicsY, 5);
}

TEST_F(GraphicsScreen, AbsurdPositionsAreClampedNotUndefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    con::fillBox(-1e30f, -inf, 1e30f, inf, 1);  // covers the whole screen
    EXPECT_EQ(litPixels(screen().frame).size(), 64000u);
    con::clearScreen();
    con::drawBox(-10, -10, 400, 300, 1);  // every side off the screen
    con::drawLine(nan, nan, nan, 5, 1);
    con::setPixel(1e9f, -1e9f, 2);
    con::drawEllipse(nan, 100, 1e20f, 3);
    con::drawArc(100, 100, -5, 3, nan, inf);
    con::floodFill(-1, 5, 2, 3);
    con::drawMacro("r99999999999;d99999999999;bl4000000000;");
    EXPECT_TRUE(litPixels(screen().frame).size() < 1000u);
    con::clearScreen();
    con::drawBox(-10, 50, 400, 60, 3);  // only the two long sides show
    const auto lit = litPixels(screen().frame);
    EXPECT_EQ(lit.size(), 640u);
    EXPECT_TRUE(lit.count({0, 50}) && lit.count({319, 60}));
}

TEST_F(GraphicsScreen, PositionsRoundHalvesToEven) {
    con::setPixel(10.5f, 11.5f, 3);
    EXPECT_EQ(pixelOf(screen().frame, 10, 12), 3);
    EXPECT_EQ(screen().graphicsX, 10);
    EXPECT_EQ(screen().graphicsY, 12);
}

TEST_F(GraphicsScreen, TheStyleMaskStartsAtTheEndWithTheSmallerX) {
    con::drawLine(100, 50, 10, 10, 1, 0x8000);  // given from its right end
    EXPECT_EQ(pixelOf(screen().frame, 10, 10), 1);
    EXPECT_EQ(pixelOf(screen().frame, 100, 50), 0);
    con::drawLine(60, 10, 10, 10, 2, 0x8000);  // horizontal, from the right
    EXPECT_EQ(pixelOf(screen().frame, 10, 10), 2);
    EXPECT_EQ(pixelOf(screen().frame, 26, 10), 2);  // the 17th pixel: the mask came round
    EXPECT_EQ(pixelOf(screen().frame, 60, 10), 0);
    con::drawLine(30, 100, 30, 40, 3, 0x8000);  // vertical: from the upper end
    EXPECT_EQ(pixelOf(screen().frame, 30, 40), 3);
    EXPECT_EQ(pixelOf(screen().frame, 30, 100), 0);
    con::drawLine(200, 80, 200, 80, 3, 0x5555);  // one point, bit 15 clear
    EXPECT_EQ(pixelOf(screen().frame, 200, 80), 0);
    EXPECT_EQ(screen().graphicsX, 200);
}

// The bunkers of the green view: each outline closes on its start point, for the fill.
TEST_F(GraphicsScreen, BunkerOutlinesSpanTheirAreaAndEndBesideTheirStart) {
    struct Bunker {
        int x, y;
        const char *first, *second;
        int left, right, top, bottom, endX, endY;
    };
    const std::vector<Bunker> bunkers = {
        {112, 8,
         "r20;f1;r1;d2;r2;d5;l3;g1;l1;g1;l4;g1;l1;g1;l2;g1;l2;g1;l1;g1;l3;g1;l3;g1;l6;d2;l2;d2;l3;"
         "d2;l2;d2;g1;l1;g1;l2;g2;d1;l7;h1;l1;u1;h1;u1;h1;u2;",
         "h1;u4;l2;u7;r1;e1;r3;e1;r2;e1;r1;e1;u1;r6;e1;r4;u2;r5;u1;r6;u1;r6;", 73, 136, 8, 38, 112,
         9},
        {52, 120,
         "r3;d2;r1;d2;r1;d2;r1;d2;r1;d3;r1;d3;r1;d1;r1;d2;r1;d2;r1;d2;r1;d1;f14;r1;d1;r2;d1;r1;f1;"
         "d1;r2;d1;r2;d3;g1;l3;d1;l2;d2;l1;d2;l5;d1;",
         "l9;u1;l6;u1;l2;u1;l4;u3;l2;u2;l1;u2;l1;u2;l1;u2;l1;u2;l1;u1;l1;u3;l1;u2;l1;u2;l1;u3;l1;"
         "u3;l1;u3;l1;u5;r1;u5;r1;u4;r3;u1;r3;u1;r1;e1;",
         41, 88, 120, 171, 51, 121},
    };
    for (const Bunker& b : bunkers) {
        con::clearScreen();
        con::setPixel(float(b.x), float(b.y), 3);
        con::drawMacro(b.first);
        con::drawMacro(b.second);
        int left = 319, right = 0, top = 199, bottom = 0;
        for (auto [x, y] : litPixels(screen().frame)) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        EXPECT_EQ(std::vector<int>({left, right, top, bottom}),
                  std::vector<int>({b.left, b.right, b.top, b.bottom}));
        EXPECT_EQ(screen().graphicsX, b.endX);
        EXPECT_EQ(screen().graphicsY, b.endY);
    }
}

TEST_F(GraphicsScreen, MacrosRunNamedMacrosAndSkipWhatTheyCannotRead) {
    con::setPixel(50, 50, 3);
    con::drawMacro("U1;L1;D2;R2;U2;br10;");
    const auto direct = screen().frame;
    const int endX = screen().graphicsX;

    con::clearScreen();
    con::defineMacro("Ball", "u1;l1;d2;r2;u2;");
    con::setPixel(50, 50, 3);
    con::drawMacro("xBALL;br10;");
    EXPECT_EQ(screen().frame, direct);
    EXPECT_EQ(screen().graphicsX, endX);

    con::clearScreen();
    con::setPixel(50, 50, 3);
    con::drawMacro("q5;;r;zz 9;Xnothing;b;");  // only "r" (one pixel) draws
    EXPECT_EQ(litPixels(screen().frame), (std::set<std::pair<int, int>>{{50, 50}, {51, 50}}));

    // A macro that runs itself stops at the nesting bound instead of hanging.
    con::clearScreen();
    con::defineMacro("walk", "r1;Xwalk;");
    con::setPixel(0, 100, 3);
    con::drawMacro("Xwalk;");
    const auto walked = litPixels(screen().frame).size();
    EXPECT_GT(walked, 2u);
    EXPECT_LT(walked, 20u);
    con::defineMacro("fan", "Xfan;Xfan;r1;");  // doubling at every level still ends
    con::drawMacro("Xfan;");
}

TEST_F(GraphicsScreen, TheGraphicsCursorFollowsEachCall) {
    con::drawLine(10, 20, 30, 40, 1);
    EXPECT_EQ(std::pair(screen().graphicsX, screen().graphicsY), std::pair(30, 40));
    con::drawArc(100, 90, 20, 2, 0, 1);
    EXPECT_EQ(std::pair(screen().graphicsX, screen().graphicsY), std::pair(100, 90));
    con::fillBox(5, 6, 7, 8, 1);
    EXPECT_EQ(std::pair(screen().graphicsX, screen().graphicsY), std::pair(7, 8));
    con::floodFill(200, 150, 2, 3);
    EXPECT_EQ(std::pair(screen().graphicsX, screen().graphicsY), std::pair(200, 150));
    con::drawMacro("r3;bd2;");
    EXPECT_EQ(std::pair(screen().graphicsX, screen().graphicsY), std::pair(203, 152));
}

// An arc that does not turn (the pointer's needle: start and end the same negative angle) is
// the pixels of its ellipse that lie on the ray through its rounded start point, and its
// radius; an arc from 0 to 2 PI is the whole ellipse. Radii past the sizes whose points are
// kept, angles at the axes and all round.
TEST_F(GraphicsScreen, NeedlesAreTheirRadiusAndTheEllipseOnTheirRay) {
    const int cx = 160, cy = 100;
    for (int r : {1, 2, 7, 23, 25, 100, 300}) {
        con::clearScreen();
        con::drawEllipse(cx, cy, float(r), 1);
        const std::set<std::pair<int, int>> ellipse = litPixels(screen().frame);
        con::clearScreen();
        con::drawArc(cx, cy, float(r), 1, 0, 6.2831855f);
        EXPECT_EQ(litPixels(screen().frame), ellipse) << "whole arc of radius " << r;

        const int scaled = r * 213, whole = scaled / 256, rest = scaled % 256;
        const int ry = rest > 128 || (rest == 128 && (whole & 1)) ? whole + 1 : whole;
        for (int k = 0; k <= 200; ++k) {
            // Every 50th angle is a whole quarter turn.
            // NOLINTNEXTLINE(bugprone-integer-division)
            const float angle = k % 50 == 0 ? -float(k / 50) * 1.5707964f - (k == 0 ? 0.001f : 0)
                                            : -6.2831855f * float(k) / 200;
            const double a = std::fabs(double(angle));
            const long fx = std::lround(std::nearbyint(r * std::cos(a)));
            const long fy = std::lround(std::nearbyint(ry * std::sin(a)));
            con::clearScreen();
            con::drawLine(cx, cy, float(cx + fx), float(cy - fy), 1);
            std::set<std::pair<int, int>> want = litPixels(screen().frame);
            for (auto [x, y] : ellipse) {
                const long px = x - cx, py = cy - y;
                if (fx * py - fy * px == 0 && fx * px + fy * py > 0) want.insert({x, y});
            }
            con::clearScreen();
            con::drawArc(cx, cy, float(r), 1, angle, angle);
            ASSERT_EQ(litPixels(screen().frame), want) << "radius " << r << " angle " << angle;
        }
    }
}

// A whole ellipse (the pointer's ring) over a picture sets exactly the pixels of the two
// half arcs that make it up, each drawn point by point, to its colour, leaves every other
// pixel as it was, and counts each pixel it changes as a change of the screen.
TEST_F(GraphicsScreen, AWholeEllipseOverAPicturePaintsExactlyItsPixels) {
    struct Case {
        int x, y, radius, color;
    };
    const Case cases[] = {{160, 100, 20, 3}, {2, 3, 30, 1}, {318, 198, 40, 2}, {60, 150, 7, 0}};
    for (const Case& c : cases) {
        for (bool arc : {false, true}) {
            con::clearScreen();
            con::drawArc(c.x, c.y, c.radius, 3, 0, 3.14159265f);
            con::drawArc(c.x, c.y, c.radius, 3, 3.14159265f, 6.2831853f);
            const std::set<std::pair<int, int>> ring = litPixels(screen().frame);
            ASSERT_FALSE(ring.empty());

            unsigned noise = 12345;
            for (std::uint8_t& b : screen().frame) {
                noise = noise * 1103515245u + 12345u;
                b = static_cast<std::uint8_t>(noise >> 16);
            }
            const con::FrameBuffer before = screen().frame;
            const std::uint64_t version = screen().version;
            if (arc)
                con::drawArc(c.x, c.y, c.radius, c.color, 0, 6.2831853f);
            else
                con::drawEllipse(c.x, c.y, c.radius, c.color);
            std::uint64_t changed = 0;
            for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
                for (int x = 0; x < con::SCREEN_WIDTH; ++x) {
                    const bool on = ring.count({x, y}) > 0;
                    const int was = pixelOf(before, x, y);
                    ASSERT_EQ(pixelOf(screen().frame, x, y), on ? c.color : was)
                        << x << "," << y << " of the ring at " << c.x << "," << c.y;
                    changed += on && was != c.color;
                }
            EXPECT_EQ(screen().version - version, changed) << c.x << "," << c.y;
        }
    }
}

}  // namespace
