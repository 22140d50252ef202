// Boxes and flood fills paint whole bytes at a time; they must give exactly the pixels (and the
// same growth of the screen's version) as painting pixel by pixel, which is kept here as the
// reference. Random boxes and random regions on random frames cover the byte edges: runs that
// start and end at every pixel of a byte, borders inside a byte, rows one pixel long.
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/machine/pixels.h"
#include "support/reference_scenes.h"

namespace {

using harness::describeDifferences;
using harness::GraphicsScreen;

void referenceBox(con::ScreenState& s, int ax, int ay, int bx, int by, int color) {
    const int left = std::max(std::min(ax, bx), 0), right = std::min(std::max(ax, bx), 319);
    const int top = std::max(std::min(ay, by), 0), bottom = std::min(std::max(ay, by), 199);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) con::pixels::put(s, x, y, color);
}

// The scan-line fill as it was first written, a pixel at a time.
void referenceFill(con::ScreenState& s, int sx, int sy, int paint, int border) {
    using con::pixels::get;
    if (!con::pixels::onScreen(sx, sy) || get(s, sx, sy) == border) return;
    struct Run {
        int y, left, right;
    };
    auto paintRun = [&](int row, int from) {
        int left = from, right = from;
        while (left > 0 && get(s, left - 1, row) != border) --left;
        while (right < 319 && get(s, right + 1, row) != border) ++right;
        bool changed = false;
        for (int i = left; i <= right; ++i) {
            if (get(s, i, row) != paint) {
                con::pixels::put(s, i, row, paint);
                changed = true;
            }
        }
        return std::pair{Run{row, left, right}, changed};
    };
    std::vector<Run> pending{paintRun(sy, sx).first};
    while (!pending.empty()) {
        const Run run = pending.back();
        pending.pop_back();
        for (int row : {run.y - 1, run.y + 1}) {
            if (row < 0 || row >= 200) continue;
            for (int i = run.left; i <= run.right; ++i) {
                if (get(s, i, row) == border) continue;
                const auto [next, changed] = paintRun(row, i);
                if (changed) pending.push_back(next);
                i = next.right;
            }
        }
    }
}

// A frame of random bytes with lines and boxes of one colour over it: regions of every shape.
void scribble(con::ScreenState& s, std::mt19937& rng, int color, bool noise) {
    std::uniform_int_distribution<int> byte(0, 255), x(-20, 340), y(-20, 220), c(0, 3);
    for (auto& b : s.frame) b = noise ? static_cast<std::uint8_t>(byte(rng)) : 0;
    for (int k = 0; k < 12; ++k) {
        con::drawLine(float(x(rng)), float(y(rng)), float(x(rng)), float(y(rng)), color);
        con::drawBox(float(x(rng)), float(y(rng)), float(x(rng)), float(y(rng)), color);
        // A whole radius up to a quarter of the span.
        con::drawEllipse(float(x(rng)), float(y(rng)),
                         float(x(rng) / 4),  // NOLINT(bugprone-integer-division)
                         color);
    }
    if (noise) con::fillBox(float(x(rng)), float(y(rng)), float(x(rng)), float(y(rng)), c(rng));
}

TEST_F(GraphicsScreen, BoxesPaintExactlyThePixelsOfAPixelByPixelFill) {
    std::mt19937 rng(15);
    std::uniform_int_distribution<int> x(-8, 328), y(-8, 208), c(0, 3), small(0, 9);
    for (int trial = 0; trial < 3000; ++trial) {
        for (auto& b : screen().frame) b = static_cast<std::uint8_t>(rng());
        // Narrow boxes as often as wide ones, to start and end inside one byte.
        const int ax = x(rng), ay = y(rng);
        const int bx = trial % 2 ? x(rng) : ax + small(rng), by = trial % 3 ? y(rng) : ay;
        const int color = c(rng);
        con::ScreenState want = screen();
        referenceBox(want, ax, ay, bx, by, color);
        con::fillBox(float(ax), float(ay), float(bx), float(by), color);
        ASSERT_EQ(screen().frame, want.frame)
            << ax << "," << ay << " to " << bx << "," << by << " colour " << color
            << describeDifferences(screen().frame, want.frame);
        ASSERT_EQ(screen().version, want.version) << "trial " << trial;
        EXPECT_EQ(screen().graphicsX, bx);
        EXPECT_EQ(screen().graphicsY, by);
    }
}

TEST_F(GraphicsScreen, FloodFillsPaintExactlyThePixelsOfAPixelByPixelFill) {
    struct Case {
        bool noise;  // random bytes under the outlines
        bool paintIsBorder;
    };
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    std::mt19937 rng(1015);
    std::uniform_int_distribution<int> x(0, 319), y(0, 199), c(0, 3);
    for (const Case& k : cases) {
        for (int trial = 0; trial < 150; ++trial) {
            const int border = c(rng),
                      paint = k.paintIsBorder ? border : (border + 1 + trial % 3) % 4;
            scribble(screen(), rng, border, k.noise);
            for (int seed = 0; seed < 4; ++seed) {
                const int sx = x(rng), sy = y(rng);
                con::ScreenState want = screen();
                referenceFill(want, sx, sy, paint, border);
                con::floodFill(float(sx), float(sy), paint, border);
                ASSERT_EQ(screen().frame, want.frame)
                    << "seed " << sx << "," << sy << " paint " << paint << " border " << border
                    << describeDifferences(screen().frame, want.frame);
                ASSERT_EQ(screen().version, want.version);
            }
        }
    }
}

}  // namespace
