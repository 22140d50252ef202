// Arcs, ellipses, the aim pointer, flood fills and macros against the reference renderings.
#include <bit>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/reference_scenes.h"
#include "support/screen_reader.h"

namespace {

using harness::GraphicsScreen;
using harness::pixelOf;

constexpr float PI = 3.141593f;

// The bunker outlines and legend of the green view.
const char* const M1 =
    "r20;f1;r1;d2;r2;d5;l3;g1;l1;g1;l4;g1;l1;g1;l2;g1;l2;g1;l1;g1;l3;g1;l3;g1;l6;d2;l2;d2;l3;d2;l2;"
    "d2;g1;l1;g1;l2;g2;d1;l7;h1;l1;u1;h1;u1;h1;u2;";
// Picks up the pen where M1 leaves it. From (112, 8), M1 ends at (76, 31) and this ends at (112,
// 9), right below the start, so the outline is closed for the flood fill.
const char* const M2 = "h1;u4;l2;u7;r1;e1;r3;e1;r2;e1;r1;e1;u1;r6;e1;r4;u2;r5;u1;r6;u1;r6;";
const char* const M3 =
    "r22;d1;r3;d1;r9;d2;r6;d2;r2;d2;r3;d1;r3;d1;r3;d1;r3;d1;r4;d1;r3;d2;r1;d2;r1;d2;r1;d2;r1;d2;r1;"
    "d1;r1;d4;l1;d7;l2;d1;l1;g2;d1;l1;d1;l2;";
// M3 takes the pen from (194, 8) to (252, 48), and this brings it back to (194, 9). A changed step
// in either can open the outline and let the fill run out.
const char* const M4 =
    "d1;l2;d1;l4;h14;l1;h2;l1;h2;l1;h2;l1;h1;l2;u1;l2;u1;l3;u1;l2;u1;l3;u1;l2;u1;l2;u1;l4;u1;l3;u1;"
    "l4;u1;l4;u2;r1;u3;r1;u2;r1;u2;e1;";
const char* const M5 =
    "r3;d2;r1;d2;r1;d2;r1;d2;r1;d3;r1;d3;r1;d1;r1;d2;r1;d2;r1;d2;r1;d1;f14;r1;d1;r2;d1;r1;f1;d1;r2;"
    "d1;r2;d3;g1;l3;d1;l2;d2;l1;d2;l5;d1;";
// From (52, 120), M5 ends at (76, 171) and this ends at (51, 121), which meets the start only at a
// corner.
const char* const M6 =
    "l9;u1;l6;u1;l2;u1;l4;u3;l2;u2;l1;u2;l1;u2;l1;u2;l1;u2;l1;u1;l1;u3;l1;u2;l1;u2;l1;u3;l1;u3;l1;"
    "u3;l1;u5;r1;u5;r1;u4;r3;u1;r3;u1;r1;e1;";
// A move with the prefix b shifts the pen without drawing, which keeps the characters apart.
// Strokes such as r3;l3 run back over themselves to return the pen to the stem.
const char* const M7 = "d4;br2;bu1;u2;e1;r1;f1;d2;g1;l1;br6;u4;r3;l3;d2;r2;br3;bu2;r4;l2;d4;";

// The scenes pass a negative angle, used as both ends of the arc. Its size turns counter-clockwise
// from the right: PI / 2 is up, PI is left, PI * 1.5 is down. Radius 23 keeps the mark inside the
// ring of radius 25.
void pointer(float angle) {
    con::drawEllipse(199, 155, 25, 3);
    con::drawArc(199, 155, 23, 1, angle, angle);
}

// Gives an angle by its exact bits, which a sum of rounded steps reaches and a fresh product might
// not. 0xBF8192C0 is about -1.0123: -PI / 2 plus four steps of PI / 22.5, 0.1396 each.
float bitsOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct Scene {
    const char* file;
    std::function<void()> draw;
};

// Building this table draws nothing, as the lambdas run only in the test, once a console is
// current. Inside a scene the order of calls counts: a fill depends on what is already drawn, and
// a macro starts where the call before it left the pen.
const std::vector<Scene> SCENES = {
    // The aim pointer at the angles the game reaches by its steps of PI/22.5.
    {"pointer-up.fb", [] { pointer(-(PI * 0.5f)); }},
    {"pointer-cw4.fb", [] { pointer(bitsOf(0xBF8192C0)); }},
    {"pointer-cw11.fb", [] { pointer(bitsOf(0xBD0EFA00)); }},
    {"pointer-ccw4.fb", [] { pointer(bitsOf(0xC008467C)); }},
    {"pointer-right.fb", [] { pointer(-6.283086f); }},
    {"pointer-m03.fb", [] { pointer(-0.3f); }},
    {"pointer-left.fb", [] { pointer(-PI); }},
    {"pointer-down.fb", [] { pointer(-(PI * 1.5f)); }},
    {"arcs.fb",
     [] {
         con::drawArc(40, 35, 30, 1, 0, 1.5f);
         con::drawArc(120, 35, 30, 2, 1.5f, 4.5f);
         con::drawArc(200, 35, 30, 3, 5, 1);
         // The sign of each end is tried on its own: both negative here, then only the start, then
         // only the end.
         con::drawArc(280, 35, 30, 1, -0.5f, -2.5f);
         con::drawArc(40, 100, 30, 2, -1, 3);
         con::drawArc(120, 100, 30, 3, 0.5f, -2);
         con::drawArc(200, 100, 30, 1, -6, -0.3f);
         con::drawArc(280, 100, 30, 2, 1, 1);
         con::drawEllipse(40, 165, 25, 3);
         con::drawEllipse(100, 165, 10, 1);
         con::drawEllipse(130, 165, 5, 2);
         con::drawEllipse(150, 165, 1, 3);
         con::drawEllipse(165, 165, 0, 1);
         con::drawArc(200, 165, 25, 2, 0, 6.283f);
         con::drawArc(257, 165, 25, 1, 3.141593f, 0);
         con::drawEllipse(310, 190, 25, 3);
     }},
    {"ellipses.fb",
     [] {
         con::drawEllipse(159, 99, 100, 1);
         con::drawEllipse(159, 99, 25, 2);
         con::drawEllipse(0, 0, 40, 3);
         con::drawEllipse(319, 199, 50, 3);
         con::drawEllipse(300, 20, 25, 2);
         con::drawEllipse(20, 180, 25, 1);
     }},
    {"fills.fb",
     [] {
         con::drawBox(10, 10, 70, 60, 2);
         // The last two arguments are the fill colour and the border colour: 1 is poured in up to
         // the outline of 2.
         con::floodFill(40, 35, 1, 2);
         con::drawEllipse(115, 35, 25, 3);
         con::floodFill(115, 35, 3, 3);
         con::drawBox(160, 10, 240, 60, 2);
         con::drawBox(180, 25, 220, 45, 3);
         // The seed lies between the two boxes. The inner one, in colour 3, is not in the border
         // colour, so it does not bound the fill.
         con::floodFill(165, 35, 1, 2);
         con::drawBox(260, 10, 310, 60, 2);
         con::floodFill(260, 35, 1, 2);
         con::drawBox(30, 70, 90, 130, 3);
         con::setPixel(40, 100, 3);
         // The diamond closes on itself at (40, 100). The pixels of its sides join only at
         // corners, so a fill that stepped diagonally would leak out.
         con::drawMacro("e20;f20;g20;h20;");
         con::floodFill(60, 100, 1, 3);
         con::drawBox(110, 70, 170, 130, 3);
         con::setPixel(140, 100, 3);
         con::setPixel(150, 110, 3);
         con::floodFill(120, 80, 2, 3);
         con::drawBox(190, 70, 250, 130, 2);
         con::fillBox(200, 80, 240, 120, 1);
         con::floodFill(220, 100, 1, 2);
         con::drawLine(0, 150, 100, 150, 2);
         con::drawLine(100, 150, 100, 199, 2);
         // Two lines close only the top and right of this area; the screen's own left and bottom
         // edges must stop the fill.
         con::floodFill(10, 190, 1, 2);
         con::drawBox(120, 145, 220, 195, 2);
         con::drawLine(140, 145, 140, 180, 2);
         con::drawLine(160, 160, 160, 195, 2);
         con::drawLine(180, 145, 180, 180, 2);
         con::drawLine(200, 160, 200, 195, 2);
         // The walls hang from the top and stand on the bottom by turns, so the fill must wind
         // under x = 140, over x = 160 and so on to reach the far side.
         con::floodFill(130, 190, 3, 2);
         con::drawBox(260, 140, 310, 195, 2);
         con::drawBox(270, 150, 300, 185, 1);
         // No border colour is named here. The seed is inside a box of colour 1, itself inside a
         // box of the fill colour 2.
         con::floodFill(285, 167, 2);
     }},
    {"fills-paint.fb",
     [] {
         con::drawBox(10, 10, 90, 90, 2);
         // This line spans the box from edge to edge in the fill colour, not the border colour, so
         // it cuts the area in two with paint already in place.
         con::drawLine(11, 50, 89, 50, 1);
         con::floodFill(50, 30, 1, 2);
         con::drawBox(110, 10, 190, 90, 2);
         con::drawLine(150, 11, 150, 89, 1);
         con::floodFill(130, 50, 1, 2);
         con::drawBox(210, 10, 310, 90, 2);
         con::drawEllipse(280, 50, 15, 1);
         con::setPixel(220, 20, 1);
         con::setPixel(225, 25, 3);
         con::drawLine(215, 70, 250, 70, 1);
         con::floodFill(230, 50, 1, 2);
         con::drawBox(10, 110, 90, 190, 2);
         // Replaces one pixel of the top edge with the fill colour, leaving a gap in the border.
         con::setPixel(50, 110, 1);
         con::floodFill(50, 150, 1, 2);
         con::drawBox(110, 110, 190, 190, 2);
         con::drawBox(120, 120, 150, 150, 1);
         con::drawLine(160, 160, 160, 185, 1);
         con::drawLine(160, 185, 180, 185, 1);
         con::drawLine(180, 185, 180, 160, 1);
         con::floodFill(170, 130, 1, 2);
         con::drawBox(210, 110, 310, 190, 2);
         con::drawLine(211, 150, 309, 150, 1);
         con::floodFill(260, 150, 1, 2);
     }},
    {"green.fb",
     [] {
         con::setPixel(112, 8, 3);
         con::drawMacro(M1);
         con::drawMacro(M2);
         con::floodFill(114, 10, 3, 3);
         con::setPixel(194, 8, 3);
         con::drawMacro(M3);
         con::drawMacro(M4);
         con::floodFill(196, 10, 3, 3);
         con::setPixel(52, 120, 3);
         con::drawMacro(M5);
         con::drawMacro(M6);
         con::floodFill(54, 122, 3, 3);
         con::drawArc(159, 99, 100, 1, 0, 2 * PI);
         con::floodFill(159, 99, 1, 1);
         con::drawLine(159, 98, 159, 49, 0);
         con::drawLine(160, 49, 180, 55, 2);
         con::drawLine(180, 55, 160, 61, 2);
         con::drawLine(160, 61, 160, 49, 2);
         con::floodFill(162, 55, 2, 2);
         con::drawBox(158, 98, 160, 100, 0);
         con::drawLine(5, 165, 5, 185, 2);
         con::drawLine(5, 185, 35, 185, 2);
         con::drawLine(20, 156, 40, 176, 2);
         // Dots beside the three lines: every second row at x = 6, every third column at y = 184,
         // and every second step along the slope.
         for (auto [x, y] : std::vector<std::pair<int, int>>{
                  {6, 165},  {6, 167},  {6, 169},  {6, 171},  {6, 173},  {6, 175},  {6, 177},
                  {6, 179},  {6, 181},  {6, 183},  {7, 184},  {10, 184}, {13, 184}, {16, 184},
                  {19, 184}, {22, 184}, {25, 184}, {28, 184}, {31, 184}, {34, 184}, {19, 157},
                  {21, 159}, {23, 161}, {25, 163}, {27, 165}, {29, 167}, {31, 169}, {33, 171},
                  {35, 173}, {37, 175}, {39, 177}})
             con::setPixel(float(x), float(y), 2);
         con::setPixel(10, 173, 3);
         con::drawMacro(M7);
         con::drawBox(253, 133, 314, 185, 2);
     }},
    {"panel.fb",
     [] {
         con::drawBox(5, 131, 314, 194, 2);
         con::drawLine(227, 131, 227, 194, 2);
         con::drawLine(5, 178, 227, 178, 2);
         con::drawLine(171, 131, 171, 178, 2);
         con::drawLine(5, 157, 171, 157, 2);
         con::drawLine(15, 192, 22, 192, 1);
         con::drawLine(55, 192, 62, 192, 1);
         con::drawLine(104, 192, 111, 192, 1);
         con::drawLine(143, 192, 150, 192, 1);
         con::drawLine(192, 192, 198, 192, 1);
         con::drawLine(40, 40, 100, 60, 0);
         con::drawLine(40, 40, 100, 60, 3, 0x5555);  // its smaller-x end is its smaller-y end
         // From the line's end at (100, 60) this goes round the eight neighbouring pixels; the
         // next call sets the middle one.
         con::drawMacro("u1;l1;d2;r2;u2;");
         con::setPixel(100, 60, 2);
         con::setPixel(0, 136, 3);
         con::drawMacro("d6;e3;h3;");
     }},
};

TEST_F(GraphicsScreen, ScenesMatchTheReferenceByteForByte) {
    for (const Scene& scene : SCENES) {
        SCOPED_TRACE(scene.file);
        con::clearScreen();
        scene.draw();
        const auto want = harness::loadReference(scene.file);
        EXPECT_EQ(screen().frame, want)
            << harness::differingPixels(screen().frame, want)
            << " pixels differ:" << harness::describeDifferences(screen().frame, want);
    }
}

// The macro scene. Its last part draws macros after calls of other colours, where the
// reference takes the colour of the last call and the game always draws in colour 3: there the
// same pixels are lit, and only the colour of those macro strokes differs.
TEST_F(GraphicsScreen, MacroSceneMatchesTheReferenceApartFromTheMacroColour) {
    // Up to the blank line each call draws in colour 3, so both colour rules agree there.
    con::setPixel(20, 20, 3);
    con::drawMacro("r10;d10;l10;u10;");
    con::setPixel(50, 25, 3);
    con::drawMacro("e5;f5;g5;h5;");
    con::setPixel(80, 20, 3);
    con::drawMacro("r3;br3;r3;bd3;l3;bg2;d2;");
    con::drawLine(110, 20, 130, 30, 3);
    con::drawMacro("r5;");
    con::drawEllipse(170, 30, 10, 3);
    con::drawMacro("r3;");
    con::drawBox(200, 10, 240, 50, 3);
    con::drawMacro("d5;");
    con::setPixel(20, 80, 3);
    con::drawMacro("u1;l1;d2;r2;u2;");
    con::setPixel(40, 80, 3);
    con::drawMacro("r1;r1;r1;d1;d1;");

    con::setPixel(60, 80, 1);
    con::drawMacro("r10;");
    con::setPixel(60, 90, 2);
    con::drawMacro("r10;");
    con::drawLine(60, 100, 60, 100, 1);
    con::drawMacro("r10;");
    con::drawBox(250, 60, 300, 100, 2);
    con::floodFill(270, 80, 1, 2);
    con::drawMacro("r40;");
    con::setPixel(100, 80, 3);
    con::drawMacro("h3;e3;f3;g3;");
    con::drawBox(20, 130, 40, 150, 1);
    con::drawMacro("r10;");
    con::drawEllipse(80, 140, 10, 2);
    con::drawMacro("r20;");
    con::drawLine(120, 140, 140, 140, 2, 0x5555);
    con::drawMacro("d10;");
    con::fillBox(160, 130, 180, 150, 1);
    con::drawMacro("r10;");
    const auto want = harness::loadReference("macros.fb");
    int differing = 0;
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < con::SCREEN_WIDTH; ++x) {
            const int got = pixelOf(screen().frame, x, y), ref = pixelOf(want, x, y);
            if (got == ref) continue;
            ++differing;
            // Neither picture may light a pixel that the other leaves dark: a differing pixel must
            // be 3 here and nonzero in the reference.
            EXPECT_EQ(got, 3) << "(" << x << "," << y << ")";
            EXPECT_NE(ref, 0) << "(" << x << "," << y << ")";
        }
    }
    std::cout << "[ note ] macros.fb: " << differing
              << " pixels differ (macro strokes in colour 3)\n";
    // If macros took the last call's colour, the pictures would be equal and this would fail.
    EXPECT_GT(differing, 0);
}

TEST_F(GraphicsScreen, EllipseExtentsMatchTheReferenceTable) {
    std::ifstream in(std::string(GLEN_REFERENCE_DIR) + "/ellipse-extents.tsv");
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int radius = 0, horizontal = 0, vertical = 0;
        fields >> radius >> horizontal >> vertical;
        con::clearScreen();
        con::drawEllipse(319, 199, float(radius), 3);  // its upper left quarter is on the screen
        // The centre is the starting minimum, so an ellipse with nothing lit further out gives
        // extent 0.
        int left = 319, top = 199;
        for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
            for (int x = 0; x < con::SCREEN_WIDTH; ++x)
                if (pixelOf(screen().frame, x, y)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        EXPECT_EQ(319 - left, horizontal) << "radius " << radius;
        EXPECT_EQ(199 - top, vertical) << "radius " << radius;
        ++rows;
    }
    // Without this count, a missing or shortened table would pass with few or no checks.
    EXPECT_EQ(rows, 239);
}

}  // namespace
