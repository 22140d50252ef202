// The screen as the player sees it, in 0xRRGGBB.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine/font.h"
#include "platform/machine/pixels.h"
#include "platform/media/render.h"

namespace con {

namespace {

// The sixteen colours of the classic colour monitor: eight at two-thirds strength, their
// bright forms, and brown in place of a dark yellow.
constexpr std::array<std::uint32_t, 16> TEXT_COLORS = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Graphics colours 1-3 of palette 0 (green, red, brown) and palette 1 (cyan, magenta, white).
constexpr std::uint32_t PALETTES[2][3] = {
    {0x00AA00, 0xAA0000, 0xAA5500},
    {0x00AAAA, 0xAA00AA, 0xFFFFFF},
};

}  // namespace

std::uint32_t textRgb(int color) { return TEXT_COLORS[static_cast<std::size_t>(color & 15)]; }

std::uint32_t graphicsRgb(const ScreenState& s, int pixel) {
    pixel &= 3;
    if (pixel == 0) return textRgb(s.background);
    return PALETTES[s.palette & 1][pixel - 1];
}

// A graphics frame by table: each frame byte becomes its four pixels at once.
void renderScreen(const ScreenState& s, RgbImage& image) {
    if (s.mode == Mode::Graphics) {
        image.width = SCREEN_WIDTH;
        image.height = SCREEN_HEIGHT;
        image.pixels.resize(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
        const std::uint32_t colors[4] = {graphicsRgb(s, 0), graphicsRgb(s, 1), graphicsRgb(s, 2),
                                         graphicsRgb(s, 3)};
        std::array<std::array<std::uint32_t, 4>, 256> quads;
        for (int b = 0; b < 256; ++b)
            quads[static_cast<std::size_t>(b)] = {colors[b >> 6], colors[(b >> 4) & 3],
                                                  colors[(b >> 2) & 3], colors[b & 3]};
        std::uint32_t* out = image.pixels.data();
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            const std::uint8_t* row = s.frame.data() + pixels::rowOffset(y);
            for (int b = 0; b < SCREEN_WIDTH / 4; ++b, out += 4)
                std::memcpy(out, quads[row[b]].data(), sizeof(quads[0]));
        }
        return;
    }
    constexpr int width = TEXT_COLUMNS * 8;
    image.width = width;
    image.height = TEXT_ROWS * 8;
    image.pixels.resize(static_cast<std::size_t>(width) * TEXT_ROWS * 8);
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int column = 0; column < TEXT_COLUMNS; ++column) {
            const TextCell& cell = s.text[static_cast<std::size_t>(row) * TEXT_COLUMNS +
                                          static_cast<std::size_t>(column)];
            const std::uint32_t fg = textRgb(cell.attribute & 15);
            const std::uint32_t bg = textRgb((cell.attribute >> 4) & 7);
            const Glyph& g = glyph(cell.character);
            for (int line = 0; line < 8; ++line) {
                std::uint32_t* out = image.pixels.data() +
                    static_cast<std::size_t>((row * 8 + line) * width + column * 8);
                for (int bit = 0; bit < 8; ++bit) out[bit] = (g[line] & (0x80 >> bit)) ? fg : bg;
            }
        }
    }
}

// The console's cursor: the two bottom pixel rows of the cell, in the cell's foreground
// colour in text mode and colour 3 in graphics mode.
void drawTextCursor(const ScreenState& s, RgbImage& image) {
    if (!s.textCursor) return;
    const bool text = s.mode == Mode::Text;
    const int columns = text ? TEXT_COLUMNS : GRAPHICS_TEXT_COLUMNS;
    if (image.width != columns * 8 || image.height != TEXT_ROWS * 8) return;
    const int row = std::clamp(s.cursorRow, 1, TEXT_ROWS) - 1;
    const int column = std::clamp(s.cursorColumn, 1, columns) - 1;
    const std::uint32_t color = text
        ? textRgb(s.text[static_cast<std::size_t>(row * TEXT_COLUMNS + column)].attribute & 15)
        : graphicsRgb(s, 3);
    for (int line = 6; line < 8; ++line) {
        std::uint32_t* out = image.pixels.data() +
            static_cast<std::size_t>((row * 8 + line) * image.width + column * 8);
        std::fill(out, out + 8, color);
    }
}

// On and off for 8 frames of 60 a second each, as the console's cursor blinks.
bool textCursorLit(std::int64_t milliseconds) { return milliseconds % 267 < 133; }

}  // namespace con
