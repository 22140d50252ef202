// The screen as the player sees it, in 0xRRGGBB.
#include "platform/backend.h"
#include "platform/machine/font.h"
#include "platform/machine/pixels.h"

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

void renderScreen(const ScreenState& s, RgbImage& image) {
    if (s.mode == Mode::Graphics) {
        image.width = SCREEN_WIDTH;
        image.height = SCREEN_HEIGHT;
        image.pixels.resize(static_cast<std::size_t>(SCREEN_WIDTH * SCREEN_HEIGHT));
        const std::uint32_t colors[4] = {graphicsRgb(s, 0), graphicsRgb(s, 1), graphicsRgb(s, 2),
                                         graphicsRgb(s, 3)};
        std::uint32_t* out = image.pixels.data();
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            const std::uint8_t* row = s.frame.data() + pixels::rowOffset(y);
            for (int b = 0; b < SCREEN_WIDTH / 4; ++b) {
                const std::uint8_t byte = row[b];
                *out++ = colors[byte >> 6];
                *out++ = colors[(byte >> 4) & 3];
                *out++ = colors[(byte >> 2) & 3];
                *out++ = colors[byte & 3];
            }
        }
        return;
    }
    constexpr int width = TEXT_COLUMNS * 8;
    image.width = width;
    image.height = TEXT_ROWS * 8;
    image.pixels.resize(static_cast<std::size_t>(width * TEXT_ROWS * 8));
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int column = 0; column < TEXT_COLUMNS; ++column) {
            const TextCell& cell = s.text[static_cast<std::size_t>(row * TEXT_COLUMNS + column)];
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

}  // namespace con
