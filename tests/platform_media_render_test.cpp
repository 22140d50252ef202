// The screen converted to RGB by table, against reading it pixel by pixel: every byte value of
// the frame under both palettes and several backgrounds, and text cells of every character and
// attribute.
#include <gtest/gtest.h>

#include <random>

#include "platform/backend.h"
#include "platform/machine/font.h"
#include "platform/machine/pixels.h"

namespace {

TEST(Render, GraphicsAndTextScreensGiveTheirPixelsColours) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(1986);
    con::ScreenState s;
    s.mode = con::Mode::Graphics;
    for (int trial = 0; trial < 6; ++trial) {
        s.palette = trial % 2;
        // The six trials take backgrounds 0, 5, 10, 15, 4 and 9, with the palettes alternating.
        s.background = (trial * 5) % 16;
        // Trial 0 counts upwards, wrapping after 255, to cover the byte values in order; later
        // trials mix them at random.
        for (std::size_t i = 0; i < s.frame.size(); ++i)
            s.frame[i] = static_cast<std::uint8_t>(trial == 0 ? i : rng());
        con::RgbImage image;
        con::renderScreen(s, image);
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * 320 + x)],
                          con::graphicsRgb(s, con::pixels::pixelOf(s.frame, x, y)))
                    << x << "," << y << " trial " << trial;
    }

    s.mode = con::Mode::Text;
    for (std::size_t i = 0; i < s.text.size(); ++i)
        s.text[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(rng())};
    con::RgbImage image;
    con::renderScreen(s, image);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Cells are 8 by 8 pixels, 80 to a row: the last pixel, (639, 199), falls in cell 24 *
            // 80 + 79 = 1999.
            const con::TextCell& cell = s.text[static_cast<std::size_t>((y / 8) * 80 + x / 8)];
            // The top bit of a glyph row is its leftmost pixel.
            const bool lit = con::glyph(cell.character)[y % 8] & (0x80 >> (x % 8));
            // Attribute bit 7 is masked out of the background: 0x9F gives foreground 15 on
            // background 1.
            const std::uint32_t want =
                con::textRgb(lit ? cell.attribute & 15 : (cell.attribute >> 4) & 7);
            ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * 640 + x)], want) << x << "," << y;
        }
    }
}

}  // namespace
