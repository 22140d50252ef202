// Reading the graphics screen back in tests of the green, the results and the score card.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/machine/font.h"

namespace greentest {

inline int pixel(const con::FrameBuffer& f, int x, int y) {
    const int offset = (y % 2 == 0 ? 0 : con::BANK_BYTES) + 80 * (y / 2) + x / 4;
    return (f[offset] >> (6 - 2 * (x % 4))) & 3;
}

inline int pixel(int x, int y) { return pixel(con::currentConsole().screen.frame, x, y); }

// The text of one row of the graphics screen, read back from the glyphs (colour 3) in the frame
// buffer; a cell that holds no character of the font reads as '~'.
inline std::string graphicsRow(int row) {
    std::string text;
    for (int column = 1; column <= con::GRAPHICS_TEXT_COLUMNS; ++column) {
        con::Glyph cell{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (pixel(8 * (column - 1) + x, 8 * (row - 1) + y) == 3)
                    cell[y] = static_cast<std::uint8_t>(cell[y] | (0x80 >> x));
        char found = '~';
        for (int c = 32; c <= 126 && found == '~'; ++c)
            if (con::glyph(static_cast<unsigned char>(c)) == cell) found = static_cast<char>(c);
        text += found;
    }
    return text;
}

// Columns from..to (from 1) of a row of the graphics screen.
inline std::string cells(int row, int from, int to) {
    return graphicsRow(row).substr(from - 1, to - from + 1);
}

}  // namespace greentest
