// The game's own sine and cosine: plain double arithmetic, so that the window's build and the
// browser's give the same shots, where the two C libraries' sinf and cosf differ in the last
// place for about one angle in seventy.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/machine/trig.h"

namespace {

// Every aim the game can make lies within a turn and a bit either way; these are correctly
// rounded floats of the true values (the double library rounds them so here).
TEST(Trig, FloatsAreTheTrueValuesRoundedOverTheAimingRange) {
    const float lo = 0.0001f, hi = 7.0f;
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(lo);
         bits < std::bit_cast<std::uint32_t>(hi); bits += 997) {
        for (const float x : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            ASSERT_EQ(con::sine(x), static_cast<float>(std::sin(static_cast<double>(x)))) << x;
            ASSERT_EQ(con::cosine(x), static_cast<float>(std::cos(static_cast<double>(x)))) << x;
        }
    }
}

TEST(Trig, QuartersSignsAndOddInputs) {
    struct Case {
        double x, sine, cosine;
    };
    const double pi = 3.141592653589793;
    const Case cases[] = {
        {0, 0, 1},
        {pi / 2, 1, 6.123233995736766e-17},
        {pi, 1.2246467991473532e-16, -1},
        {-pi / 2, -1, 6.123233995736766e-17},
        {3 * pi / 2, -1, -1.8369701987210297e-16},
        {pi / 6, 0.49999999999999994, 0.8660254037844387},
        {100.0, -0.50636564110975879, 0.86231887228768389},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(con::trig::sine(c.x), c.sine, 2.3e-16) << c.x;
        EXPECT_NEAR(con::trig::cosine(c.x), c.cosine, 2.3e-16) << c.x;
    }
    EXPECT_TRUE(std::isnan(con::sine(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(con::cosine(-std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(con::sine(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(std::signbit(con::sine(-0.0f)), true);  // -0 stays -0, as sinf gives it
}

}  // namespace
