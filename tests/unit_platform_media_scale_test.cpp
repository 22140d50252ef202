// The window's sharp scaler, as a pure function of small images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/media/picture_layout.h"
#include "platform/media/sharp_scaler.h"

using namespace con::media;

TEST(WindowScale, AxisCopiesWholeMultiplesAndBlendsOnlyAtEdges) {
    struct Case {
        int source, sharp, output;
        std::vector<int> first;
        std::vector<int> weight;
    };
    const Case cases[] = {
        // Whole multiples are pure copies.
        {2, 6, 6, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0}},
        {3, 3, 3, {0, 1, 2}, {0, 0, 0}},
        // 2 pixels at 3x into 5: the middle one straddles the edge, half and half.
        {2, 6, 5, {0, 0, 0, 1, 1}, {0, 0, 128, 0, 0}},
        // 2 pixels at 2x into 3: the middle one is a third of the way to the next.
        {2, 4, 3, {0, 0, 1}, {0, 128, 0}},
    };
    for (const Case& c : cases) {
        const ScaleAxis axis = sharpAxis(c.source, c.sharp, c.output);
        std::vector<int> weight(axis.weight.begin(), axis.weight.end());
        EXPECT_EQ(axis.first, c.first) << c.source << " " << c.sharp << " " << c.output;
        EXPECT_EQ(weight, c.weight) << c.source << " " << c.sharp << " " << c.output;
    }
}

// The window sizes the game meets: every output pixel stays in the source, at most one blended
// pixel at each source edge, and nothing blended inside a source pixel.
TEST(WindowScale, AtMostOneBlendPerSourceEdge) {
    const int sizes[][2] = {{320, 240},   {960, 720},  {1000, 700},
                            {1920, 1080}, {1366, 768}, {333, 251}};
    for (const auto& [w, h] : sizes) {
        for (const auto& [srcW, srcH] : {std::pair{320, 200}, std::pair{640, 200}}) {
            const Layout layout = layoutPicture(w, h, srcW, srcH, false, 0);
            EXPECT_LE(std::abs(layout.picture.w * 3 - layout.picture.h * 4), 3) << w << "x" << h;
            for (const auto& [source, sharp, output] :
                 {std::tuple{srcW, layout.scaledWidth, layout.picture.w},
                  std::tuple{srcH, layout.scaledHeight, layout.picture.h}}) {
                const ScaleAxis axis = sharpAxis(source, sharp, output);
                ASSERT_EQ(static_cast<int>(axis.first.size()), output);
                std::vector<int> blends(source, 0);
                for (int i = 0; i < output; ++i) {
                    ASSERT_GE(axis.first[i], 0);
                    ASSERT_LT(axis.first[i] + (axis.weight[i] ? 1 : 0), source);
                    ASSERT_LT(axis.weight[i], 256);
                    if (i > 0) { ASSERT_GE(axis.first[i], axis.first[i - 1]); }
                    if (axis.weight[i]) ++blends[axis.first[i]];
                }
                for (int b : blends)
                    EXPECT_LE(b, 1) << w << "x" << h << " " << source << "->" << output;
            }
        }
    }
}

TEST(WindowScale, ScalesAnImageThroughTheCachedRows) {
    // 2x2: black, white / red, blue; made sharp at 2x and shown at 3x3.
    const std::vector<std::uint32_t> source = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
    SharpScaler scaler;
    EXPECT_TRUE(scaler.configure(2, 2, 4, 4, 3, 3));
    EXPECT_FALSE(scaler.configure(2, 2, 4, 4, 3, 3));
    const int pitch = 4;  // one pixel of padding per row, left alone
    std::vector<std::uint32_t> out(std::size_t{3} * pitch, 0xDEADBEEF);
    scaler.scale(source.data(), out.data(), pitch);
    const std::vector<std::uint32_t> expected = {
        0x000000, 0x7F7F7F, 0xFFFFFF, 0xDEADBEEF,
        0x7F0000, 0x7F3F7F, 0x7F7FFF, 0xDEADBEEF,  // the middle row: halfway down
        0xFF0000, 0x7F007F, 0x0000FF, 0xDEADBEEF,
    };
    EXPECT_EQ(out, expected);
}

TEST(WindowScale, IntegerScalingIsPureCopies) {
    const Layout layout = layoutPicture(960, 720, 320, 200, true, 0);
    for (const auto& [source, sharp, output] :
         {std::tuple{320, layout.scaledWidth, layout.picture.w},
          std::tuple{200, layout.scaledHeight, layout.picture.h}}) {
        const ScaleAxis axis = sharpAxis(source, sharp, output);
        for (int i = 0; i < output; ++i) {
            EXPECT_EQ(axis.weight[i], 0);
            EXPECT_EQ(axis.first[i], i * source / output);
        }
    }
}

// The scaler's fast paths (whole multiples across, rows that are the same where they blend)
// against the plain reading of its tables, on pictures with flat areas and on noise.
TEST(WindowScale, FastPathsGiveWhatTheTablesSay) {
    auto blend = [](std::uint32_t a, std::uint32_t b, std::uint32_t w) {
        const std::uint32_t v = 256 - w;
        const std::uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8;
        const std::uint32_t g = ((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8;
        return (rb & 0xFF00FFu) | (g & 0x00FF00u);
    };
    struct Case {
        int width, height, sharpWidth, sharpHeight, outWidth, outHeight;
    };
    const Case cases[] = {
        {320, 200, 960, 800, 960, 720},  // the default window: 3x across, 3.6x down
        {320, 200, 640, 400, 640, 480},  // 2x across
        {640, 200, 1280, 800, 1280, 960},
        {320, 200, 1280, 1000, 1280, 960},  // 4x across
        {320, 200, 960, 600, 1000, 700},    // blends across too
        {7, 5, 7, 5, 7, 5},                 // 1:1
    };
    std::mt19937 rng(720);
    for (const Case& c : cases) {
        for (bool noise : {false, true}) {
            std::vector<std::uint32_t> source(static_cast<std::size_t>(c.width * c.height));
            for (std::size_t i = 0; i < source.size(); ++i) {
                const int x = static_cast<int>(i) % c.width, y = static_cast<int>(i) / c.width;
                source[i] = noise ? rng() & 0xFFFFFF
                                  : static_cast<std::uint32_t>((x / 40 + y / 25) % 3) * 0x405020u;
            }
            SharpScaler scaler;
            scaler.configure(c.width, c.height, c.sharpWidth, c.sharpHeight, c.outWidth,
                             c.outHeight);
            const int pitch = c.outWidth + 3;
            std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * c.outHeight), 1);
            scaler.scale(source.data(), out.data(), pitch);
            const ScaleAxis across = sharpAxis(c.width, c.sharpWidth, c.outWidth);
            const ScaleAxis down = sharpAxis(c.height, c.sharpHeight, c.outHeight);
            auto rowValue = [&](int y, int x) {
                const std::uint32_t* row = source.data() + static_cast<std::size_t>(y * c.width);
                const int f = across.first[static_cast<std::size_t>(x)];
                const std::uint32_t w = across.weight[static_cast<std::size_t>(x)];
                return w == 0 ? row[f] : blend(row[f], row[f + 1], w);
            };
            for (int y = 0; y < c.outHeight; ++y) {
                const int f = down.first[static_cast<std::size_t>(y)];
                const std::uint32_t w = down.weight[static_cast<std::size_t>(y)];
                for (int x = 0; x < c.outWidth; ++x) {
                    const std::uint32_t want =
                        w == 0 ? rowValue(f, x) : blend(rowValue(f, x), rowValue(f + 1, x), w);
                    ASSERT_EQ(out[static_cast<std::size_t>(y * pitch + x)], want)
                        << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight
                        << (noise ? " noise" : " flat") << " at " << x << "," << y;
                }
                EXPECT_EQ(out[static_cast<std::size_t>(y * pitch + c.outWidth)], 1u);
            }
        }
    }
}
