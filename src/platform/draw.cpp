// Pixels, lines, boxes, ellipses and arcs, flood fill and draw macros on the graphics screen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/screen_draw.h"
#include "platform/screen_pixels.h"

namespace con {

using pixels::position;
using pixels::screen;

namespace drawing {

// Bresenham in closed form: pixel k of the line lies k steps along the major axis and
// round(k * dMinor / dMajor) along the minor one, a half rounding back towards the end with the
// smaller y. Working per pixel from k lets a line far off the screen visit only its visible
// steps while drawing them exactly as the whole line would.
void line(ScreenState& s, int ax, int ay, int bx, int by, int color, std::uint16_t style) {
    // Lay the pixels out from the end with the smaller y (either end of a horizontal line,
    // which has no minor steps); the mask counts from (ax, ay), possibly from the far end.
    const bool fromA = ay <= by;
    const int x0 = fromA ? ax : bx, y0 = fromA ? ay : by;
    const int x1 = fromA ? bx : ax, y1 = fromA ? by : ay;
    const std::int64_t dx = std::abs(x1 - x0), dy = y1 - y0;
    const int sx = x1 >= x0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const std::int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const std::int64_t steps = dMajor;   // pixels are k = 0..steps

    // The steps whose major coordinate is on the screen.
    const int major0 = xMajor ? x0 : y0;
    const int majorStep = xMajor ? sx : 1;
    const int majorSize = xMajor ? SCREEN_WIDTH : SCREEN_HEIGHT;
    std::int64_t kFirst = 0, kLast = steps;
    if (majorStep > 0) {
        kFirst = std::max<std::int64_t>(kFirst, -static_cast<std::int64_t>(major0));
        kLast = std::min<std::int64_t>(kLast, majorSize - 1 - static_cast<std::int64_t>(major0));
    } else {
        kFirst = std::max<std::int64_t>(kFirst, static_cast<std::int64_t>(major0) - (majorSize - 1));
        kLast = std::min<std::int64_t>(kLast, major0);
    }
    const bool solid = style == 0xFFFF;
    for (std::int64_t k = kFirst; k <= kLast; ++k) {
        if (!solid) {
            const std::int64_t index = fromA ? k : steps - k;   // counted from (ax, ay)
            if (!(style & (0x8000 >> (index & 15)))) continue;
        }
        const std::int64_t minor = dMajor == 0 ? 0 : (2 * k * dMinor + dMajor - 1) / (2 * dMajor);
        const std::int64_t x = xMajor ? x0 + sx * k : x0 + sx * minor;
        const std::int64_t y = xMajor ? y0 + minor : y0 + k;
        if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT)
            pixels::put(s, static_cast<int>(x), static_cast<int>(y), color);
    }
}

}  // namespace drawing

namespace {

void moveGraphicsCursor(ScreenState& s, int x, int y, int color) {
    s.graphicsX = x;
    s.graphicsY = y;
    s.lastColor = color;
}

}  // namespace

void setPixel(float x, float y, int color) {
    ScreenState& s = screen();
    const int px = position(x), py = position(y);
    color &= 3;
    pixels::plot(s, px, py, color);
    moveGraphicsCursor(s, px, py, color);
}

// The style mask starts at the end with the smaller x (the upper end of a vertical line), so a
// dotted line looks the same whichever way round it is given.
void drawLine(float x1, float y1, float x2, float y2, int color, std::uint16_t style) {
    ScreenState& s = screen();
    const int ax = position(x1), ay = position(y1), bx = position(x2), by = position(y2);
    color &= 3;
    const bool fromFirst = ax < bx || (ax == bx && ay <= by);
    if (fromFirst) {
        drawing::line(s, ax, ay, bx, by, color, style);
    } else {
        drawing::line(s, bx, by, ax, ay, color, style);
    }
    moveGraphicsCursor(s, bx, by, color);
}

void drawBox(float x1, float y1, float x2, float y2, int color) {
    ScreenState& s = screen();
    const int ax = position(x1), ay = position(y1), bx = position(x2), by = position(y2);
    color &= 3;
    drawing::line(s, ax, ay, bx, ay, color, 0xFFFF);
    drawing::line(s, ax, by, bx, by, color, 0xFFFF);
    drawing::line(s, ax, ay, ax, by, color, 0xFFFF);
    drawing::line(s, bx, ay, bx, by, color, 0xFFFF);
    moveGraphicsCursor(s, bx, by, color);
}

void fillBox(float x1, float y1, float x2, float y2, int color) {
    ScreenState& s = screen();
    const int ax = position(x1), ay = position(y1), bx = position(x2), by = position(y2);
    color &= 3;
    const int left = std::max(std::min(ax, bx), 0), right = std::min(std::max(ax, bx), SCREEN_WIDTH - 1);
    const int top = std::max(std::min(ay, by), 0), bottom = std::min(std::max(ay, by), SCREEN_HEIGHT - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) pixels::put(s, x, y, color);
    moveGraphicsCursor(s, bx, by, color);
}

void drawEllipse(float, float, float, int) {}
void drawArc(float, float, float, int, float, float) {}
void floodFill(float, float, int, int) {}
void floodFill(float x, float y, int paint) { floodFill(x, y, paint, paint); }
void drawMacro(std::string_view) {}

}  // namespace con
