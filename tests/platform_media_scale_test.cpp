// The window's sharp scaler, as a pure function of small images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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
    std::vector<std::uint32_t> out(3 * pitch, 0xDEADBEEF);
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
