// Pixels, lines, boxes, ellipses and arcs, flood fill and draw macros on the graphics screen.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_state.h"
#include "platform/machine/draw.h"
#include "platform/machine/per_thread.h"
#include "platform/machine/pixels.h"
#include "platform/machine/trig.h"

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
    const std::int64_t steps = dMajor;  // pixels are k = 0..steps

    // The steps whose major coordinate is on the screen.
    const int major0 = xMajor ? x0 : y0;
    const int majorStep = xMajor ? sx : 1;
    const int majorSize = xMajor ? SCREEN_WIDTH : SCREEN_HEIGHT;
    std::int64_t kFirst = 0, kLast = steps;
    if (majorStep > 0) {
        kFirst = std::max<std::int64_t>(kFirst, -static_cast<std::int64_t>(major0));
        kLast = std::min<std::int64_t>(kLast, majorSize - 1 - static_cast<std::int64_t>(major0));
    } else {
        kFirst =
            std::max<std::int64_t>(kFirst, static_cast<std::int64_t>(major0) - (majorSize - 1));
        kLast = std::min<std::int64_t>(kLast, major0);
    }
    const bool solid = style == 0xFFFF;
    if (solid && dy == 0) {  // a row (a box's top and bottom): its bytes at a time
        const int left = std::max(std::min(x0, x1), 0);
        const int right = std::min(std::max(x0, x1), SCREEN_WIDTH - 1);
        if (y0 >= 0 && y0 < SCREEN_HEIGHT && left <= right)
            pixels::fillRow(s, y0, left, right, color);
        return;
    }
    for (std::int64_t k = kFirst; k <= kLast; ++k) {
        if (!solid) {
            const std::int64_t index = fromA ? k : steps - k;  // counted from (ax, ay)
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

void moveGraphicsCursor(ScreenState& s, int x, int y) {
    s.graphicsX = x;
    s.graphicsY = y;
}

// A line with a finite end beyond the position limit is cut where it enters the square of the
// limit: pulling each end to the limit on its own would bend it. A cut end lies on a side of
// the square, its other coordinate found from the slope and the end nearer the screen, in
// double precision; a million pixels off the screen its rounding moves no pixel of the
// screen's part. False when the line misses the square (and so the screen) altogether.
bool cutToLimit(float x1, float y1, float x2, float y2, int& ax, int& ay, int& bx, int& by) {
    const double limit = static_cast<double>(pixels::POSITION_LIMIT);
    const double px1 = static_cast<double>(x1), py1 = static_cast<double>(y1);
    const double px2 = static_cast<double>(x2), py2 = static_cast<double>(y2);
    const double dx = px2 - px1, dy = py2 - py1;
    // Liang-Barsky: each side of the square narrows the part of the line inside it; the sides
    // that narrow it last are where it enters and leaves.
    double t0 = 0, t1 = 1;
    int enter = -1, leave = -1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {px1 + limit, limit - px1, py1 + limit, limit - py1};
    for (int side = 0; side < 4; ++side) {
        if (p[side] == 0) {
            if (q[side] < 0) return false;
            continue;
        }
        const double t = q[side] / p[side];
        if (p[side] < 0 && t > t0) {
            t0 = t;
            enter = side;
        } else if (p[side] > 0 && t < t1) {
            t1 = t;
            leave = side;
        }
        if (t0 > t1) return false;
    }
    const bool firstNearer =
        std::max(std::fabs(px1), std::fabs(py1)) <= std::max(std::fabs(px2), std::fabs(py2));
    const double baseX = firstNearer ? px1 : px2, baseY = firstNearer ? py1 : py2;
    const auto onSide = [&](int side, float vx, float vy, int& outX, int& outY) {
        if (side < 0) {  // this end lies inside the square
            outX = position(vx);
            outY = position(vy);
            return;
        }
        double x = 0, y = 0;
        if (side < 2) {
            x = side == 0 ? -limit : limit;
            y = baseY + (x - baseX) * (dy / dx);
        } else {
            y = side == 2 ? -limit : limit;
            x = baseX + (y - baseY) * (dx / dy);
        }
        outX = static_cast<int>(std::clamp(std::nearbyint(x), -limit, limit));
        outY = static_cast<int>(std::clamp(std::nearbyint(y), -limit, limit));
    };
    onSide(enter, x1, y1, ax, ay);
    onSide(leave, x2, y2, bx, by);
    return true;
}

bool beyondLimit(float v) { return std::isfinite(v) && std::fabs(v) > pixels::POSITION_LIMIT; }

}  // namespace

void setPixel(float x, float y, int color) {
    ScreenState& s = screen();
    const int px = position(x), py = position(y);
    color &= 3;
    pixels::plot(s, px, py, color);
    moveGraphicsCursor(s, px, py);
}

// [kept: dotted-mask-start]
// The style mask starts at the end with the smaller x (the upper end of a vertical line), so a
// dotted line looks the same whichever way round it is given.
void drawLine(float x1, float y1, float x2, float y2, int color, std::uint16_t style) {
    ScreenState& s = screen();
    int ax = position(x1), ay = position(y1), bx = position(x2), by = position(y2);
    color &= 3;
    const bool finite =
        std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    const int cursorX = bx, cursorY = by;  // the graphics cursor takes the given end
    const bool far =
        finite && (beyondLimit(x1) || beyondLimit(y1) || beyondLimit(x2) || beyondLimit(y2));
    if (!far || cutToLimit(x1, y1, x2, y2, ax, ay, bx, by)) {
        const bool fromFirst = ax < bx || (ax == bx && ay <= by);
        if (fromFirst) {
            drawing::line(s, ax, ay, bx, by, color, style);
        } else {
            drawing::line(s, bx, by, ax, ay, color, style);
        }
    }
    moveGraphicsCursor(s, cursorX, cursorY);
}

void drawBox(float x1, float y1, float x2, float y2, int color) {
    ScreenState& s = screen();
    const int ax = position(x1), ay = position(y1), bx = position(x2), by = position(y2);
    color &= 3;
    drawing::line(s, ax, ay, bx, ay, color, 0xFFFF);
    drawing::line(s, ax, by, bx, by, color, 0xFFFF);
    drawing::line(s, ax, ay, ax, by, color, 0xFFFF);
    drawing::line(s, bx, ay, bx, by, color, 0xFFFF);
    moveGraphicsCursor(s, bx, by);
}

void fillBox(float x1, float y1, float x2, float y2, int color) {
    ScreenState& s = screen();
    const int ax = position(x1), ay = position(y1), bx = position(x2), by = position(y2);
    color &= 3;
    const int left = std::max(std::min(ax, bx), 0),
              right = std::min(std::max(ax, bx), SCREEN_WIDTH - 1);
    const int top = std::max(std::min(ay, by), 0),
              bottom = std::min(std::max(ay, by), SCREEN_HEIGHT - 1);
    if (left <= right)
        for (int y = top; y <= bottom; ++y) pixels::fillRow(s, y, left, right, color);
    moveGraphicsCursor(s, bx, by);
}

namespace {

// Larger radii are cut to this, which keeps the ellipse sums well inside 64 bits; the game's
// largest circle is the green's, of radius 100.
constexpr int RADIUS_LIMIT = 16384;

struct Point {
    std::int64_t x, y;  // from the centre, y up
};

// The vertical radius of a circle on the screen: radius * 213/256, halves to even.
int verticalRadius(int radius) {
    const int scaled = radius * 213, whole = scaled / 256, rest = scaled % 256;
    return rest > 128 || (rest == 128 && (whole & 1)) ? whole + 1 : whole;
}

int radiusOf(float radius) {
    const int r = position(radius);
    return std::clamp(r, 0, RADIUS_LIMIT);
}

// The midpoint ellipse, one quadrant from the top (0, ry) to the right end (rx, 0), each point
// given to visit; the other quadrants are its mirror images. The decision sums are kept four
// times larger so that they stay whole numbers.
template <typename Visit>
void ellipseQuadrant(std::int64_t rx, std::int64_t ry, Visit visit) {
    const std::int64_t rx2 = rx * rx, ry2 = ry * ry;
    std::int64_t x = 0, y = ry;
    std::int64_t dx = 0, dy = 2 * rx2 * y;
    std::int64_t d = 4 * ry2 - 4 * rx2 * ry + rx2;
    while (dx < dy) {
        visit(x, y);
        ++x;
        dx += 2 * ry2;
        if (d < 0) {
            d += 4 * (dx + ry2);
        } else {
            --y;
            dy -= 2 * rx2;
            d += 4 * (dx - dy + ry2);
        }
    }
    d = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
    while (y >= 0) {
        visit(x, y);
        --y;
        dy -= 2 * rx2;
        if (d > 0) {
            d += 4 * (rx2 - dy);
        } else {
            ++x;
            dx += 2 * ry2;
            d += 4 * (dx - dy + rx2);
        }
    }
}

// The quadrant's points, walked once for each size: the pointer draws its two circles at
// every step. Only small ellipses are kept, and only a few sizes, so that odd drawing cannot
// fill the memory.
struct QuadrantPoint {
    std::int32_t x, y;
};
const std::vector<QuadrantPoint>* keptQuadrant(int rx, int ry) {
    constexpr int KEPT_RADIUS = 256;
    constexpr std::size_t KEPT_SIZES = 32;
    if (rx > KEPT_RADIUS || ry > KEPT_RADIUS) return nullptr;
    struct Site;
    auto& kept = perThread<Site, std::map<std::pair<int, int>, std::vector<QuadrantPoint>>>();
    const auto found = kept.find({rx, ry});
    if (found != kept.end()) return &found->second;
    if (kept.size() >= KEPT_SIZES) return nullptr;
    std::vector<QuadrantPoint> points;
    ellipseQuadrant(rx, ry, [&](std::int64_t x, std::int64_t y) {
        points.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    });
    return &kept.emplace(std::pair{rx, ry}, std::move(points)).first->second;
}

// Each point of the quadrant once: from the kept list, or walked afresh.
template <typename Visit>
void quadrantPoints(int rx, int ry, Visit visit) {
    if (const std::vector<QuadrantPoint>* points = keptQuadrant(rx, ry)) {
        for (const QuadrantPoint& p : *points) visit(std::int64_t{p.x}, std::int64_t{p.y});
    } else {
        ellipseQuadrant(rx, ry, visit);
    }
}

// Every point of the ellipse and its mirror images (a point on an axis comes twice; painting
// it twice in one colour is painting it once).
template <typename Visit>
void ellipsePoints(int rx, int ry, Visit visit) {
    quadrantPoints(rx, ry, [&](std::int64_t x, std::int64_t y) {
        visit(Point{x, y});
        visit(Point{-x, y});
        visit(Point{x, -y});
        visit(Point{-x, -y});
    });
}

void plotFromCentre(ScreenState& s, int cx, int cy, Point p, int color) {
    const std::int64_t x = cx + p.x, y = cy - p.y;
    if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT)
        pixels::put(s, static_cast<int>(x), static_cast<int>(y), color);
}

// A whole ellipse at one place as the bytes of the frame it touches, each with the bits of its
// pixels in it: the pointer's ring is painted again at every aiming step, the same ring at the
// same place. Painting every pixel of it in one colour does not depend on the order, so the
// stamp paints just what the points one by one would, and counts each pixel that changes as
// they would.
struct StampByte {
    std::uint16_t offset;
    std::uint8_t bits;
};
const std::vector<StampByte>* ellipseStamp(int cx, int cy, int rx, int ry) {
    constexpr int STAMP_RADIUS = 256;
    constexpr std::size_t KEPT_STAMPS = 16;
    if (rx > STAMP_RADIUS || ry > STAMP_RADIUS) return nullptr;
    struct Site;
    auto& kept = perThread<Site, std::map<std::array<int, 4>, std::vector<StampByte>>>();
    const std::array<int, 4> key{cx, cy, rx, ry};
    const auto found = kept.find(key);
    if (found != kept.end()) return &found->second;
    if (kept.size() >= KEPT_STAMPS) return nullptr;
    // The bits gathered in a frame of their own, then taken in the order of the frame.
    thread_local std::array<std::uint8_t, FRAME_BYTES> bits{};
    std::vector<std::uint16_t> touched;
    ellipsePoints(rx, ry, [&](Point p) {
        const std::int64_t x = cx + p.x, y = cy - p.y;
        if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) {
            const int px = static_cast<int>(x),
                      offset = pixels::byteOffset(px, static_cast<int>(y));
            if (bits[offset] == 0) touched.push_back(static_cast<std::uint16_t>(offset));
            bits[offset] |= static_cast<std::uint8_t>(3 << pixels::bitShift(px));
        }
    });
    std::sort(touched.begin(), touched.end());
    std::vector<StampByte> stamp;
    stamp.reserve(touched.size());
    for (const std::uint16_t offset : touched) {
        stamp.push_back({offset, bits[offset]});
        bits[offset] = 0;
    }
    return &kept.emplace(key, std::move(stamp)).first->second;
}

void paintEllipse(ScreenState& s, int cx, int cy, int rx, int ry, int color) {
    const std::vector<StampByte>* stamp = ellipseStamp(cx, cy, rx, ry);
    if (!stamp) {
        ellipsePoints(rx, ry, [&](Point p) { plotFromCentre(s, cx, cy, p, color); });
        return;
    }
    const std::uint8_t solid = pixels::solidByte(color);
    for (const StampByte& b : *stamp) {
        std::uint8_t& byte = s.frame[b.offset];
        const auto changed = static_cast<std::uint8_t>((byte ^ solid) & b.bits);
        if (changed == 0) continue;
        byte ^= changed;
        s.version += static_cast<unsigned>(
            std::popcount(static_cast<unsigned>((changed | (changed >> 1)) & 0x55)));
    }
}

// The point of the ellipse at a parameter angle, to the nearest pixel.
Point ellipsePoint(int rx, int ry, double angle) {
    return Point{static_cast<std::int64_t>(std::nearbyint(rx * trig::cosine(angle))),
                 static_cast<std::int64_t>(std::nearbyint(ry * trig::sine(angle)))};
}

std::int64_t cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
std::int64_t dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// Directions compared exactly by how far counter-clockwise of `from` they lie, in [0, 2 pi).
struct TurnOrder {
    Point from;
    int half(Point v) const {
        const std::int64_t c = cross(from, v);
        return c > 0 || (c == 0 && dot(from, v) > 0) ? 0 : 1;
    }
    bool notAfter(Point v, Point w) const {  // turn(v) <= turn(w); turn(from) is 0
        const int hv = half(v), hw = half(w);
        if (hv != hw) return hv < hw;
        return cross(v, w) >= 0;
    }
};

constexpr double TWO_PI = 6.283185307179586;

// An arc's angle: its size (a negative one asks for the radius too); NaN and infinities are 0.
double arcAngle(float a) {
    const double v = std::fabs(static_cast<double>(a));
    return std::isfinite(v) ? v : 0;
}

}  // namespace

void drawEllipse(float cx, float cy, float radius, int color) {
    ScreenState& s = screen();
    const int x = position(cx), y = position(cy), rx = radiusOf(radius);
    color &= 3;
    paintEllipse(s, x, y, rx, verticalRadius(rx), color);
    moveGraphicsCursor(s, x, y);
}

// The arc is the ellipse's pixels whose direction from the centre lies counter-clockwise from
// the start point to the end point, both points rounded to pixels first, so that arcs which
// meet at an angle share their end pixel.
void drawArc(float cx, float cy, float radius, int color, float start, float end) {
    ScreenState& s = screen();
    const int x = position(cx), y = position(cy), rx = radiusOf(radius), ry = verticalRadius(rx);
    color &= 3;
    const bool startRadius = start < 0, endRadius = end < 0;
    const double a0 = arcAngle(start), a1 = arcAngle(end);
    const Point from = ellipsePoint(rx, ry, a0), to = ellipsePoint(rx, ry, a1);

    if (rx == 0) {
        pixels::plot(s, x, y, color);
    } else if (a0 == a1 && (from.x != 0 || from.y != 0)) {
        // No turn at all (the pointer's needle): the arc is the ellipse's points that lie on the
        // ray through the start point, which share its signs, so one mirror image of each
        // quadrant point is enough to look at.
        const std::int64_t mx = from.x < 0 ? -1 : 1, my = from.y < 0 ? -1 : 1;
        quadrantPoints(rx, ry, [&](std::int64_t px, std::int64_t py) {
            const Point p{mx * px, my * py};
            if (cross(from, p) == 0 && dot(from, p) > 0) plotFromCentre(s, x, y, p, color);
        });
    } else {
        const TurnOrder order{from};
        // Rounding can bring the end point back onto the start (0 to 6.283): the sweep the
        // angles ask for decides whether that is no turn or a whole one; 0 to 2 PI is whole.
        const double sweep = a1 >= a0 ? a1 - a0 : a1 - a0 + TWO_PI;
        double reached =
            std::atan2(static_cast<double>(cross(from, to)), static_cast<double>(dot(from, to)));
        if (reached < 0) reached += TWO_PI;
        const bool whole = sweep >= TWO_PI || sweep - reached > TWO_PI / 2;
        const bool backwards =
            reached - sweep > TWO_PI / 2;  // the end rounded to just before the start
        if (whole && !backwards) {
            paintEllipse(s, x, y, rx, ry, color);
        } else {
            ellipsePoints(rx, ry, [&](Point p) {
                bool inArc = whole || order.notAfter(p, to);
                if (backwards) inArc = order.notAfter(to, p) || order.notAfter(p, from);
                if (inArc) plotFromCentre(s, x, y, p, color);
            });
        }
    }
    // Both radii to one point are one line.
    if (startRadius)
        drawing::line(s, x, y, static_cast<int>(x + from.x), static_cast<int>(y - from.y), color,
                      0xFFFF);
    if (endRadius && !(startRadius && to.x == from.x && to.y == from.y))
        drawing::line(s, x, y, static_cast<int>(x + to.x), static_cast<int>(y - to.y), color,
                      0xFFFF);
    moveGraphicsCursor(s, x, y);
}
namespace {

// The fill looks for the border colour a byte (four pixels) at a time where it can.
const std::uint8_t* frameRow(const ScreenState& s, int y) {
    return s.frame.data() + pixels::rowOffset(y);
}

// The first pixel left of `from` (itself not the border) whose left neighbour is the border or
// the screen's edge.
int runStart(const ScreenState& s, int y, int from, int border) {
    const std::uint8_t* row = frameRow(s, y);
    int x = from - 1;
    while (x >= 0) {
        if ((x & 3) == 3) {
            const std::uint8_t m = pixels::colorMask(row[x >> 2], border);
            if (m == 0) {
                x -= 4;
                continue;
            }
            // The rightmost border pixel of the byte ends the run.
            const int p = (m & 0x01) ? 3 : (m & 0x04) ? 2 : (m & 0x10) ? 1 : 0;
            return (x & ~3) + p + 1;
        }
        if (pixels::get(s, x, y) == border) return x + 1;
        --x;
    }
    return 0;
}

// The last pixel right of `from` (itself not the border) before the border or the edge.
int runEnd(const ScreenState& s, int y, int from, int border) {
    const std::uint8_t* row = frameRow(s, y);
    int x = from + 1;
    while (x < SCREEN_WIDTH) {
        if ((x & 3) == 0) {
            const std::uint8_t m = pixels::colorMask(row[x >> 2], border);
            if (m == 0) {
                x += 4;
                continue;
            }
            const int p = (m & 0x40) ? 0 : (m & 0x10) ? 1 : (m & 0x04) ? 2 : 3;
            return x + p - 1;
        }
        if (pixels::get(s, x, y) == border) return x - 1;
        ++x;
    }
    return SCREEN_WIDTH - 1;
}

// The first pixel of x..last that is not the border, or last + 1.
int notBorder(const ScreenState& s, int y, int x, int last, int border) {
    const std::uint8_t* row = frameRow(s, y);
    while (x <= last) {
        if ((x & 3) == 0 && x + 3 <= last && pixels::colorMask(row[x >> 2], border) == 0x55) {
            x += 4;
            continue;
        }
        if (pixels::get(s, x, y) != border) return x;
        ++x;
    }
    return last + 1;
}

}  // namespace

// Scan-line fill over the four neighbours, stopping only at the border colour. A run of the
// row that the fill reaches spreads further only if painting it changed a pixel, so a run that
// already holds the paint colour from one border to the other closes the region; the seed's
// own run always spreads both ways. Every run pushed has changed at least one pixel, which
// bounds the stack by the pixels of the screen and ends the fill.
void floodFill(float x, float y, int paint, int border) {
    ScreenState& s = screen();
    const int sx = position(x), sy = position(y);
    paint &= 3;
    border &= 3;
    moveGraphicsCursor(s, sx, sy);
    if (!pixels::onScreen(sx, sy) || pixels::get(s, sx, sy) == border) return;

    struct Run {
        int y, left, right;
    };
    auto paintRun = [&](int row, int from) {  // the run of row through `from`, painted
        const int left = runStart(s, row, from, border), right = runEnd(s, row, from, border);
        const bool changed = pixels::fillRow(s, row, left, right, paint);
        return std::pair{Run{row, left, right}, changed};
    };

    std::vector<Run> pending{paintRun(sy, sx).first};
    while (!pending.empty()) {
        const Run run = pending.back();
        pending.pop_back();
        for (int row : {run.y - 1, run.y + 1}) {
            if (row < 0 || row >= SCREEN_HEIGHT) continue;
            for (int i = notBorder(s, row, run.left, run.right, border); i <= run.right;
                 i = notBorder(s, row, i + 1, run.right, border)) {
                const auto [next, changed] = paintRun(row, i);
                if (changed) pending.push_back(next);
                i = next.right;
            }
        }
    }
}
void floodFill(float x, float y, int paint) { floodFill(x, y, paint, paint); }
namespace {

// [kept: macro-colour-3] The game's macros always draw in colour 3, whatever was drawn last.
constexpr int MACRO_COLOR = 3;        // the game's macros always draw in the foreground colour
constexpr int MACRO_DEPTH = 8;        // how deep X may nest: a macro that runs itself stops here
constexpr long MACRO_STEPS = 100000;  // strokes per drawMacro call, however the nesting fans out
constexpr long MACRO_COUNT_LIMIT = 100000;  // longer strokes end far off the screen anyway

std::string macroKey(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != ' ') key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return key;
}

struct MacroRun {
    ScreenState& s;
    const std::map<std::string, std::string, std::less<>>& macros;
    long steps = 0;

    void run(std::string_view commands, int depth) {
        std::size_t i = 0;
        auto lower = [](char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        };
        while (i < commands.size()) {
            if (++steps > MACRO_STEPS) return;
            char c = lower(commands[i++]);
            if (c == ';' || c == ' ') continue;
            if (c == 'x') {
                const std::size_t end = std::min(commands.find(';', i), commands.size());
                const std::string key = macroKey(commands.substr(i, end - i));
                i = end;
                const auto found = macros.find(key);
                if (found != macros.end() && depth < MACRO_DEPTH) run(found->second, depth + 1);
                continue;
            }
            const bool move = c == 'b';
            if (move) {
                if (i >= commands.size()) return;
                c = lower(commands[i++]);
            }
            int dx = 0, dy = 0;
            switch (c) {
            case 'u': dy = -1; break;
            case 'd': dy = 1; break;
            case 'l': dx = -1; break;
            case 'r': dx = 1; break;
            case 'e':
                dx = 1;
                dy = -1;
                break;
            case 'f':
                dx = 1;
                dy = 1;
                break;
            case 'g':
                dx = -1;
                dy = 1;
                break;
            case 'h':
                dx = -1;
                dy = -1;
                break;
            default: continue;  // not a command: skipped
            }
            long count = 0;
            bool hasCount = false;
            while (i < commands.size() && commands[i] >= '0' && commands[i] <= '9') {
                count = std::min(count * 10 + (commands[i++] - '0'), MACRO_COUNT_LIMIT);
                hasCount = true;
            }
            if (!hasCount) count = 1;
            stroke(dx * count, dy * count, move);
        }
    }

    void stroke(long dx, long dy, bool move) {
        // The cursor stays within the clamped range, so sums never overflow.
        const long limit = static_cast<long>(pixels::POSITION_LIMIT);
        const int x = s.graphicsX, y = s.graphicsY;
        const int nx = static_cast<int>(std::clamp(x + dx, -limit, limit));
        const int ny = static_cast<int>(std::clamp(y + dy, -limit, limit));
        if (!move) drawing::line(s, x, y, nx, ny, MACRO_COLOR, 0xFFFF);
        s.graphicsX = nx;
        s.graphicsY = ny;
    }
};

}  // namespace

void drawMacro(std::string_view commands) {
    Console& console = currentConsole();
    MacroRun{console.screen, console.macros}.run(commands, 0);
}

void defineMacro(std::string_view name, std::string_view commands) {
    currentConsole().macros[macroKey(name)] = std::string(commands);
}

}  // namespace con
