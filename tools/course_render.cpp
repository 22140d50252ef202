#include "course_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/console.h"

namespace course {

namespace {

using con::SCREEN_HEIGHT;
using con::SCREEN_WIDTH;

// The pixels a shape covers, row by row.
struct Mask {
    std::array<std::array<bool, SCREEN_WIDTH>, SCREEN_HEIGHT> on{};
    void set(int x, int y) {
        if (x >= 0 && x < SCREEN_WIDTH && y >= PICTURE_TOP && y < SCREEN_HEIGHT) on[y][x] = true;
    }
};

// Paints every run of the mask with the pattern, using whole horizontal lines: the first
// colour solid, then the second on every other pixel. A dotted run is drawn from one of its
// pixels to another, so it covers the same pixels whichever end the dot mask starts from.
void paint(const Mask& mask, Pattern p) {
    for (int y = PICTURE_TOP; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH;) {
            if (!mask.on[y][x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < SCREEN_WIDTH && mask.on[y][end + 1]) ++end;
            con::drawLine(x, y, end, y, p.a, 0xFFFF);
            if (!p.solid()) {
                const int first = (x + y) % 2 == 1 ? x : x + 1;
                const int last = (end + y) % 2 == 1 ? end : end - 1;
                if (first <= last) con::drawLine(first, y, last, y, p.b, 0xAAAA);
            }
            x = end + 1;
        }
    }
}

// A range of rows or columns from a to b, cut to the screen, as loop bounds.
int firstOnScreen(float a, int least) {
    return static_cast<int>(std::max<float>(std::floor(a), least));
}
int lastOnScreen(float b, int most) {
    return static_cast<int>(std::min<float>(std::ceil(b), most));
}

// The console's ellipses are 213/256 as high as they are wide.
int verticalRadius(float radius) { return static_cast<int>(std::nearbyint(radius * 213 / 256)); }

void discMask(Mask& m, float cx, float cy, float rx, float ry) {
    if (ry <= 0) return;
    for (int y = firstOnScreen(cy - ry, PICTURE_TOP); y <= lastOnScreen(cy + ry, SCREEN_HEIGHT - 1);
         ++y) {
        const float dy = (y - cy) / ry;
        if (dy * dy > 1) continue;
        const float half = rx * std::sqrt(1 - dy * dy);
        const int left = firstOnScreen(std::nearbyint(cx - half), 0);
        const int right = lastOnScreen(std::nearbyint(cx + half), SCREEN_WIDTH - 1);
        for (int x = left; x <= right; ++x) m.set(x, y);
    }
}

float distanceToSegment(float px, float py, float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

void bandMask(Mask& m, float width, const std::vector<float>& points) {
    const float half = width / 2;
    for (std::size_t i = 0; i + 3 < points.size(); i += 2) {
        const float x1 = points[i], y1 = points[i + 1], x2 = points[i + 2], y2 = points[i + 3];
        const int left = firstOnScreen(std::min(x1, x2) - half, 0);
        const int right = lastOnScreen(std::max(x1, x2) + half, SCREEN_WIDTH - 1);
        const int top = firstOnScreen(std::min(y1, y2) - half, PICTURE_TOP);
        const int bottom = lastOnScreen(std::max(y1, y2) + half, SCREEN_HEIGHT - 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (distanceToSegment(x, y, x1, y1, x2, y2) <= half) m.set(x, y);
    }
}

// Even-odd rule at the pixel's own point.
void polygonMask(Mask& m, const std::vector<float>& points) {
    const std::size_t n = points.size() / 2;
    for (int y = PICTURE_TOP; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            bool inside = false;
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const float xi = points[2 * i], yi = points[2 * i + 1];
                const float xj = points[2 * j], yj = points[2 * j + 1];
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            if (inside) m.set(x, y);
        }
    }
}

}  // namespace

void drawCommand(const DrawCommand& c) {
    const auto& n = c.numbers;
    const int colour = c.pattern.a;
    const std::string& k = c.keyword;
    if (k == "paint" || k == "box" || k == "disc" || k == "band" || k == "poly") {
        Mask mask;
        if (k == "paint") {
            for (int y = PICTURE_TOP; y < SCREEN_HEIGHT; ++y) mask.on[y].fill(true);
        } else if (k == "box") {
            for (int y = firstOnScreen(std::min(n[1], n[3]), PICTURE_TOP);
                 y <= lastOnScreen(std::max(n[1], n[3]), SCREEN_HEIGHT - 1); ++y)
                for (int x = firstOnScreen(std::min(n[0], n[2]), 0);
                     x <= lastOnScreen(std::max(n[0], n[2]), SCREEN_WIDTH - 1); ++x)
                    mask.set(x, y);
        } else if (k == "disc") {
            discMask(mask, n[0], n[1], n[2], n.size() > 3 ? n[3] : verticalRadius(n[2]));
        } else if (k == "band") {
            bandMask(mask, n[0], std::vector<float>(n.begin() + 1, n.end()));
        } else {
            polygonMask(mask, n);
        }
        paint(mask, c.pattern);
    } else if (k == "line") {
        con::drawLine(n[0], n[1], n[2], n[3], colour,
                      n.size() > 4 ? static_cast<std::uint16_t>(n[4]) : std::uint16_t{0xFFFF});
    } else if (k == "outline") {
        con::drawBox(n[0], n[1], n[2], n[3], colour);
    } else if (k == "ellipse") {
        con::drawEllipse(n[0], n[1], n[2], colour);
    } else if (k == "arc") {
        con::drawArc(n[0], n[1], n[2], colour, n[3], n[4]);
    } else if (k == "pixel") {
        con::setPixel(n[0], n[1], colour);
    } else if (k == "fill") {
        if (n.size() > 2)
            con::floodFill(n[0], n[1], colour, static_cast<int>(n[2]));
        else
            con::floodFill(n[0], n[1], colour);
    } else if (k == "macro") {
        con::drawMacro(c.text);
    }
}

void drawHole(const HoleSource& hole, int palette) {
    con::setGraphicsMode();
    con::setGraphicsColors(1, palette);
    con::clearScreen();
    for (const DrawCommand& c : hole.commands) drawCommand(c);

    // The tee: a small box of fairway edged in colour 0, with two markers.
    const Point t = hole.tee;
    con::fillBox(t.x - 4, t.y - 2, t.x + 4, t.y + 2, 1);
    con::drawBox(t.x - 5, t.y - 3, t.x + 5, t.y + 3, 0);
    con::setPixel(t.x - 3, t.y, 3);
    con::setPixel(t.x + 3, t.y, 3);

    // The green: a disc of colour 1 in a dark collar, the cup, and the game's own flag shape
    // on a pole above it (colour 3, never the hazard colour, so the flag costs no stroke).
    const Point p = hole.pin;
    const int r = hole.greenRadius;
    Mask collar, green;
    discMask(collar, p.x, p.y, r + 2, verticalRadius(r + 2));
    discMask(green, p.x, p.y, r, verticalRadius(r));
    paint(collar, {0, 0});
    paint(green, {1, 1});
    con::setPixel(p.x, p.y, 0);
    con::setPixel(p.x, p.y - 7, 3);
    con::drawMacro("d6;e3;h3;");
}

}  // namespace course
