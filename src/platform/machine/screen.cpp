// Modes, colours, the text cursor and printing in both modes.
#include <algorithm>
#include <cstring>

#include "platform/machine/font.h"
#include "platform/machine/pixels.h"
#include "platform/machine/screen.h"
#include "platform/screen_state.h"

namespace con {

namespace {

using pixels::screen;

int lastColumn(const ScreenState& s) {
    return s.mode == Mode::Text ? TEXT_COLUMNS : GRAPHICS_TEXT_COLUMNS;
}

std::uint8_t textAttribute(const ScreenState& s) {
    return static_cast<std::uint8_t>(s.textForeground | (s.textBackground << 4));
}

void setCell(ScreenState& s, int index, TextCell cell) {
    TextCell& old = s.text[static_cast<std::size_t>(index)];
    if (old.character != cell.character || old.attribute != cell.attribute) {
        old = cell;
        ++s.version;
    }
}

// Two pixels of colour 3 per glyph bit pair: the four-pixel byte for each glyph nibble.
constexpr std::array<std::uint8_t, 16> NIBBLE_PIXELS = [] {
    std::array<std::uint8_t, 16> table{};
    for (int n = 0; n < 16; ++n) {
        int byte = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (n & (8 >> bit)) byte |= 3 << (6 - 2 * bit);
        table[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(byte);
    }
    return table;
}();

void putCharacter(ScreenState& s, unsigned char character) {
    const int row = s.cursorRow - 1, column = s.cursorColumn - 1;
    if (s.mode == Mode::Text) {
        setCell(s, row * TEXT_COLUMNS + column, TextCell{character, textAttribute(s)});
        return;
    }
    // A graphics-mode character owns its whole cell: glyph pixels 3, the rest 0.
    const Glyph& g = glyph(character);
    for (int line = 0; line < 8; ++line) {
        const int offset = pixels::rowOffset(row * 8 + line) + column * 2;
        const std::uint8_t left = NIBBLE_PIXELS[g[line] >> 4];
        const std::uint8_t right = NIBBLE_PIXELS[g[line] & 15];
        if (s.frame[offset] != left || s.frame[offset + 1] != right) {
            s.frame[offset] = left;
            s.frame[offset + 1] = right;
            ++s.version;
        }
    }
}

// The rows that scroll: 1-24. Row 25 stands apart, as on the console, so that a line end
// under a prompt on row 24 moves neither row 25 nor the picture's bottom rows.
constexpr int SCROLL_ROWS = TEXT_ROWS - 1;

void scrollUp(ScreenState& s) {
    if (s.mode == Mode::Text) {
        const auto end = s.text.begin() + SCROLL_ROWS * TEXT_COLUMNS;
        std::copy(s.text.begin() + TEXT_COLUMNS, end, s.text.begin());
        std::fill(end - TEXT_COLUMNS, end, TextCell{' ', textAttribute(s)});
    } else {
        // Pixel rows 0-191: eight pixel rows are four rows of each bank, 96 of them scroll.
        constexpr int shift = 4 * 80, bankScrolled = SCROLL_ROWS * 4 * 80;
        for (int bank : {0, BANK_BYTES}) {
            std::uint8_t* base = s.frame.data() + bank;
            std::memmove(base, base + shift, bankScrolled - shift);
            std::memset(base + bankScrolled - shift, 0, shift);
        }
    }
    ++s.version;
}

// A line end: row 24 scrolls and the cursor stays on it; row 25 never scrolls, its line end
// only goes back to column 1.
void nextLine(ScreenState& s) {
    s.cursorColumn = 1;
    if (s.cursorRow < SCROLL_ROWS)
        ++s.cursorRow;
    else if (s.cursorRow == SCROLL_ROWS)
        scrollUp(s);
}

// After a character in the last column: the next row, except on row 25, where the cursor
// stays in the last column and the next character overwrites it.
void wrap(ScreenState& s) {
    if (s.cursorRow == TEXT_ROWS)
        s.cursorColumn = lastColumn(s);
    else
        nextLine(s);
}

void switchMode(Mode mode) {
    ScreenState& s = screen();
    if (s.mode == mode) return;
    s.mode = mode;
    clearScreen();
    ++s.version;
}

}  // namespace

void setTextMode() { switchMode(Mode::Text); }
void setGraphicsMode() { switchMode(Mode::Graphics); }

void setTextColors(int foreground, int background) {
    ScreenState& s = screen();
    s.textForeground = foreground & 15;
    s.textBackground = background & 7;
}

void setGraphicsColors(int background, int palette) {
    ScreenState& s = screen();
    const int b = background & 15, p = palette & 1;
    if (s.background == b && s.palette == p) return;
    s.background = b;
    s.palette = p;
    ++s.version;
}

void clearScreen() {
    ScreenState& s = screen();
    if (s.mode == Mode::Text) {
        const TextCell blank{' ', textAttribute(s)};
        for (std::size_t i = 0; i < s.text.size(); ++i) setCell(s, static_cast<int>(i), blank);
    } else if (std::any_of(s.frame.begin(), s.frame.end(), [](std::uint8_t b) { return b != 0; })) {
        s.frame.fill(0);
        ++s.version;
    }
    s.cursorRow = 1;
    s.cursorColumn = 1;
}

// Out-of-range positions are pulled to the nearest edge rather than failing: a message placed
// one column too far still shows.
void moveCursor(int row, int column) {
    ScreenState& s = screen();
    s.cursorRow = std::clamp(row, 1, TEXT_ROWS);
    s.cursorColumn = std::clamp(column, 1, lastColumn(s));
}

void printText(std::string_view text, Ending ending) {
    ScreenState& s = screen();
    const int last = lastColumn(s);
    for (char c : text) {
        putCharacter(s, static_cast<unsigned char>(c));
        if (++s.cursorColumn > last) wrap(s);
    }
    if (ending == Ending::Newline) nextLine(s);
}

// Moves right to the column; a cursor already past it goes to that column of the next row.
void tabTo(int column) {
    ScreenState& s = screen();
    const int target = std::clamp(column, 1, lastColumn(s));
    if (s.cursorColumn > target) nextLine(s);
    s.cursorColumn = target;
}

void printNumber(float value, Ending ending) {
    std::string text = numberText(value);
    text += ' ';
    printText(text, ending);
}

bool printingScrolls(const ScreenState& s) {
    return s.cursorRow == SCROLL_ROWS && s.cursorColumn == lastColumn(s);
}

void writeCell(int row, int column, unsigned char character) {
    ScreenState& s = screen();
    const int keepRow = s.cursorRow, keepColumn = s.cursorColumn;
    s.cursorRow = std::clamp(row, 1, TEXT_ROWS);
    s.cursorColumn = std::clamp(column, 1, lastColumn(s));
    putCharacter(s, character);
    s.cursorRow = keepRow;
    s.cursorColumn = keepColumn;
}

std::uint8_t videoByte(int offset) {
    if (offset < 0 || offset >= FRAME_BYTES) return 0;
    return screen().frame[static_cast<std::size_t>(offset)];
}

}  // namespace con
