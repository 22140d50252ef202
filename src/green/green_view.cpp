// The close-up of the green: a fixed picture, the same for every hole, with the pin at its centre
// and the ball's offset from the pin magnified ten times.
#include "green/green.h"

#include "platform/console.h"

namespace glen {

namespace {

// The three bunker outlines, each drawn as two macros from its start point, and the legend's
// lettering "10FT". The outlines are closed so that each fill stays inside.
constexpr const char* BUNKER_UPPER_LEFT_1 =
    "r20;f1;r1;d2;r2;d5;l3;g1;l1;g1;l4;g1;l1;g1;l2;g1;l2;g1;l1;g1;l3;g1;l3;g1;l6;d2;l2;d2;l3;d2;"
    "l2;d2;g1;l1;g1;l2;g2;d1;l7;h1;l1;u1;h1;u1;h1;u2;";
constexpr const char* BUNKER_UPPER_LEFT_2 =
    "h1;u4;l2;u7;r1;e1;r3;e1;r2;e1;r1;e1;u1;r6;e1;r4;u2;r5;u1;r6;u1;r6;";
constexpr const char* BUNKER_UPPER_RIGHT_1 =
    "r22;d1;r3;d1;r9;d2;r6;d2;r2;d2;r3;d1;r3;d1;r3;d1;r3;d1;r4;d1;r3;d2;r1;d2;r1;d2;r1;d2;r1;d2;"
    "r1;d1;r1;d4;l1;d7;l2;d1;l1;g2;d1;l1;d1;l2;";
constexpr const char* BUNKER_UPPER_RIGHT_2 =
    "d1;l2;d1;l4;h14;l1;h2;l1;h2;l1;h2;l1;h1;l2;u1;l2;u1;l3;u1;l2;u1;l3;u1;l2;u1;l2;u1;l4;u1;l3;"
    "u1;l4;u1;l4;u2;r1;u3;r1;u2;r1;u2;e1;";
constexpr const char* BUNKER_LOWER_LEFT_1 =
    "r3;d2;r1;d2;r1;d2;r1;d2;r1;d3;r1;d3;r1;d1;r1;d2;r1;d2;r1;d2;r1;d1;f14;r1;d1;r2;d1;r1;f1;d1;"
    "r2;d1;r2;d3;g1;l3;d1;l2;d2;l1;d2;l5;d1;";
constexpr const char* BUNKER_LOWER_LEFT_2 =
    "l9;u1;l6;u1;l2;u1;l4;u3;l2;u2;l1;u2;l1;u2;l1;u2;l1;u2;l1;u1;l1;u3;l1;u2;l1;u2;l1;u3;l1;u3;"
    "l1;u3;l1;u5;r1;u5;r1;u4;r3;u1;r3;u1;r1;e1;";
constexpr const char* LEGEND_LETTERS =
    "d4;br2;bu1;u2;e1;r1;f1;d2;g1;l1;br6;u4;r3;l3;d2;r2;br3;bu2;r4;l2;d4;";

struct Bunker {
    int startX, startY;
    const char* outline1;
    const char* outline2;
    int seedX, seedY;
};

constexpr Bunker BUNKERS[] = {
    {112, 8, BUNKER_UPPER_LEFT_1, BUNKER_UPPER_LEFT_2, 114, 10},
    {194, 8, BUNKER_UPPER_RIGHT_1, BUNKER_UPPER_RIGHT_2, 196, 10},
    {52, 120, BUNKER_LOWER_LEFT_1, BUNKER_LOWER_LEFT_2, 54, 122},
};

constexpr int SAND = 3, GRASS = 1, BACKGROUND = 0, RED = 2;

void drawScaleLegend() {
    con::drawLine(5, 165, 5, 185, RED);
    con::drawLine(5, 185, 35, 185, RED);
    con::drawLine(20, 156, 40, 176, RED);
    for (int y = 165; y <= 183; y += 2) con::setPixel(6, y, RED);
    for (int x = 7; x <= 34; x += 3) con::setPixel(x, 184, RED);
    for (int k = 0; k <= 10; ++k) con::setPixel(19 + 2 * k, 157 + 2 * k, RED);
    con::setPixel(10, 173, SAND);
    con::drawMacro(LEGEND_LETTERS);
}

}  // namespace

void drawGreenView(GameState&) {
    con::setGraphicsMode();
    // The close-up always uses palette 0: blue background, green, red, brown.
    con::setGraphicsColors(1, 0);
    con::clearScreen();
    // The same picture for every hole: drawn once, then copied.
    con::drawKept("green close-up", [] {
        for (const Bunker& b : BUNKERS) {
            con::setPixel(b.startX, b.startY, SAND);
            con::drawMacro(b.outline1);
            con::drawMacro(b.outline2);
            con::floodFill(b.seedX, b.seedY, SAND, SAND);
        }
        // The green's fill covers the parts of the bunkers that reach under its edge.
        con::drawEllipse(GREEN_CENTRE_X, GREEN_CENTRE_Y, 100, GRASS);
        con::floodFill(GREEN_CENTRE_X, GREEN_CENTRE_Y, GRASS, GRASS);
        con::drawLine(159, 98, 159, 49, BACKGROUND);
        con::drawLine(160, 49, 180, 55, RED);
        con::drawLine(180, 55, 160, 61, RED);
        con::drawLine(160, 61, 160, 49, RED);
        con::floodFill(162, 55, RED, RED);
        con::drawBox(158, 98, 160, 100, BACKGROUND);
        drawScaleLegend();
        con::drawBox(253, 133, 314, 185, RED);  // the frame of the green panel
    });
}

void markBallOnGreen(float x, float y) {
    for (float row = y - 1; row <= y + 1; ++row)
        for (float column = x - 1; column <= x + 1; ++column)
            con::setPixel(column, row, BACKGROUND);
    con::setPixel(x, y, SAND);
}

void drawPuttTrack(GameState& g, float x1, float y1, float x2, float y2) {
    con::drawLine(x1, y1, x2, y2, BACKGROUND, 0xFFFF);
    con::drawLine(x1, y1, x2, y2, SAND, 0x5555);
    con::drawMacro(g.ballShape);  // from the line's end: the 3x3 square around it
    con::setPixel(x2, y2, RED);
}

}  // namespace glen
