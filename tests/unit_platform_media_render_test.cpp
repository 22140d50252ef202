// The screen converted to RGB by table, against reading it pixel by pixel: every byte value of
// the frame under both palettes and several backgrounds, and text cells of every character and
// attribute.
#include <gtest/gtest.h>

#include <random>

#include "platform/machine/font.h"
#include "platform/machine/pixels.h"
#include "platform/media/render.h"

namespace {

TEST(Render, GraphicsAndTextScreensGiveTheirPixelsColours) {
    std::mt19937 rng(1986);
    con::ScreenState s;
    s.mode = con::Mode::Graphics;
    for (int trial = 0; trial < 6; ++trial) {
        s.palette = trial % 2;
        s.background = (trial * 5) % 16;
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
            const con::TextCell& cell = s.text[static_cast<std::size_t>((y / 8) * 80 + x / 8)];
            const bool lit = con::glyph(cell.character)[y % 8] & (0x80 >> (x % 8));
            const std::uint32_t want =
                con::textRgb(lit ? cell.attribute & 15 : (cell.attribute >> 4) & 7);
            ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * 640 + x)], want) << x << "," << y;
        }
    }
}

// The text cursor: an underline in the two bottom pixel rows of its cell, drawn only into the
// picture shown; renderScreen (and so every snapshot) never draws it.
TEST(Render, TheTextCursorUnderlinesItsCellInThePictureOnly) {
    struct Case {
        con::Mode mode;
        int row, column;
        std::uint32_t color;
    };
    con::ScreenState s;
    s.text[static_cast<std::size_t>(2 * 80 + 6)].attribute = 0x1E;  // row 3, column 7
    s.palette = 1;
    const Case cases[] = {
        {con::Mode::Text, 3, 7, con::textRgb(14)},  // the cell's foreground
        {con::Mode::Graphics, 3, 7, 0xFFFFFF},      // colour 3 of palette 1
        {con::Mode::Graphics, 25, 40, 0xFFFFFF},    // the last cell
        {con::Mode::Text, 25, 80, con::textRgb(7)},
    };
    for (const Case& c : cases) {
        s.mode = c.mode;
        s.cursorRow = c.row;
        s.cursorColumn = c.column;
        con::RgbImage plain, shown;
        s.textCursor = false;
        con::renderScreen(s, plain);
        shown = plain;
        con::drawTextCursor(s, shown);
        EXPECT_EQ(shown.pixels, plain.pixels) << "no cursor while none is asked for";
        s.textCursor = true;
        con::RgbImage rendered;
        con::renderScreen(s, rendered);
        EXPECT_EQ(rendered.pixels, plain.pixels) << "renderScreen draws no cursor";
        con::drawTextCursor(s, shown);
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const bool under = x / 8 == c.column - 1 && y / 8 == c.row - 1 && y % 8 >= 6;
                const std::size_t i = static_cast<std::size_t>(y * shown.width + x);
                ASSERT_EQ(shown.pixels[i], under ? c.color : plain.pixels[i])
                    << c.row << "," << c.column << " at " << x << "," << y;
            }
    }
}

TEST(Render, TheTextCursorBlinksOnAndOff) {
    const struct {
        std::int64_t ms;
        bool lit;
    } cases[] = {{0, true}, {132, true}, {133, false}, {266, false}, {267, true}, {400, false}};
    for (const auto& c : cases) EXPECT_EQ(con::textCursorLit(c.ms), c.lit) << c.ms;
}

}  // namespace
