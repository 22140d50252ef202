// The screen read as text reads the frame's bytes by table; it must read every cell exactly as
// looking at its 64 pixels does (kept here as the reference): every character of the font,
// blank cells, cells with a pixel of colour 1 or 2 anywhere, and patterns that are no glyph.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "platform/console_state.h"
#include "platform/machine/font.h"
#include "platform/machine/pixels.h"
#include "platform/run/snapshot.h"

namespace {

std::string referenceCell(const con::FrameBuffer& frame, int row, int column) {
    static const std::map<con::Glyph, char> byGlyph = [] {
        std::map<con::Glyph, char> m;
        for (int c = 33; c <= 126; ++c) {
            const con::Glyph& g = con::glyph(static_cast<unsigned char>(c));
            if (g != con::Glyph{}) m.emplace(g, static_cast<char>(c));
        }
        return m;
    }();
    con::Glyph pattern{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int p = con::pixels::pixelOf(frame, column * 8 + x, row * 8 + y);
            if (p == 1 || p == 2) return std::string(con::UNKNOWN_CELL);
            if (p == 3) pattern[y] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    }
    if (pattern == con::Glyph{}) return " ";
    const auto found = byGlyph.find(pattern);
    return found == byGlyph.end() ? std::string(con::UNKNOWN_CELL) : std::string(1, found->second);
}

std::string referenceText(const con::FrameBuffer& frame) {
    std::string text;
    for (int row = 0; row < con::TEXT_ROWS; ++row) {
        for (int column = 0; column < con::GRAPHICS_TEXT_COLUMNS; ++column)
            text += referenceCell(frame, row, column);
        text += '\n';
    }
    return text;
}

TEST(ScreenText, GraphicsCellsReadAsTheirPixelsSay) {
    con::Console console;
    con::ConsoleScope scope(console);
    con::setGraphicsMode();
    // Every character of the font, twice over, then random cells of four kinds.
    for (int c = 0; c < 512; ++c) {
        con::moveCursor(1 + (c / 40) % 25, 1 + c % 40);
        con::printText(std::string(1, static_cast<char>(c & 255)));
    }
    EXPECT_EQ(con::screenText(console.screen), referenceText(console.screen.frame));

    std::mt19937 rng(2591);
    for (int trial = 0; trial < 40; ++trial) {
        con::FrameBuffer& frame = console.screen.frame;
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const unsigned r = rng();
            switch (trial % 4) {
            case 0: frame[i] = static_cast<std::uint8_t>(r); break;               // any colours
            case 1: frame[i] = static_cast<std::uint8_t>((r & 0x55) * 3); break;  // 0 and 3 only
            case 2: frame[i] = r % 7 == 0 ? static_cast<std::uint8_t>(r >> 8) : 0; break;
            default:
                // characters with one pixel of colour 1 or 2 or 0 here and there
                frame[i] =
                    r % 97 == 0 ? static_cast<std::uint8_t>(frame[i] ^ (1 << (r % 8))) : frame[i];
                break;
            }
        }
        if (trial % 4 == 3) {
            for (int c = 0; c < 1000; ++c) {
                con::moveCursor(1 + c / 40, 1 + c % 40);
                con::printText(std::string(1, static_cast<char>(33 + rng() % 94)));
            }
            for (std::size_t i = 0; i < frame.size(); ++i)
                if (rng() % 61 == 0)
                    frame[i] = static_cast<std::uint8_t>(frame[i] ^ (1 << (rng() % 8)));
        }
        ASSERT_EQ(con::screenText(console.screen), referenceText(frame)) << "trial " << trial;
        // A reading is kept per row with its bytes: one changed byte is read again.
        const std::size_t changed = rng() % frame.size();
        frame[changed] = static_cast<std::uint8_t>(frame[changed] ^ 0xC0);
        ASSERT_EQ(con::screenText(console.screen), referenceText(frame)) << "byte " << changed;
    }
}

}  // namespace
