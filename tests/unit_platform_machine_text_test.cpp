// Modes, printing, the cursor, the version and the rendered picture.
#include <string>

#include "platform/machine/font.h"
#include "platform/media/render.h"
#include "support/reference_scenes.h"
#include "support/screen_reader.h"

namespace {

using harness::GraphicsScreen;
using harness::pixelOf;

// Gives each test its own console in cleared text mode. The scope must be declared after the
// console: it refers to it, so it has to be built later and destroyed earlier.
class TextScreen : public testing::Test {
protected:
    con::Console console;
    con::ConsoleScope scope{console};
    void SetUp() override {
        con::setTextMode();
        // Selecting the mode that is already set changes nothing, so the clear is needed as well
        // for a blank screen and a cursor at home.
        con::clearScreen();
    }
    // Rows count from 1 and hold 80 cells. Trailing blanks are dropped, so a blank row reads as an
    // empty string, and printed spaces at the end look the same as unused cells.
    std::string row(int r) {
        std::string text;
        for (int c = 0; c < con::TEXT_COLUMNS; ++c)
            text += static_cast<char>(
                console.screen
                    .text[static_cast<std::size_t>(r - 1) * 80 + static_cast<std::size_t>(c)]
                    .character);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // Both coordinates count from 1: cell(3, 78) is index 2 * 80 + 77 = 237.
    const con::TextCell& cell(int r, int c) {
        return console.screen.text[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
    }
};

// True when text cell (row, column) of the graphics screen shows exactly the glyph.
bool cellShows(const con::FrameBuffer& f, int row, int column, unsigned char character) {
    const con::Glyph& g = con::glyph(character);
    // Bit 0x80 is the leftmost pixel of a glyph row. Unlit bits must be colour 0, so a character
    // drawn over old pixels without clearing them does not match.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (pixelOf(f, (column - 1) * 8 + x, (row - 1) * 8 + y) !=
                ((g[y] & (0x80 >> x)) ? 3 : 0))
                return false;
    return true;
}

TEST_F(TextScreen, PrintsWithTheAttributeWrapsAtColumn80AndScrollsAtRow24) {
    con::setTextColors(14, 1);
    // a, b and c fill columns 78 to 80, d wraps to row 4, and the line end then moves the cursor
    // to row 5.
    con::moveCursor(3, 78);
    con::printText("abcd", con::Ending::Newline);
    EXPECT_EQ(row(3).substr(77), "abc");
    EXPECT_EQ(row(4), "d");
    // The background is in the high four bits and the foreground in the low: 1 * 16 + 14 = 0x1E.
    EXPECT_EQ(cell(3, 78).attribute, 0x1E);
    EXPECT_EQ(console.screen.cursorRow, 5);
    EXPECT_EQ(console.screen.cursorColumn, 1);

    con::moveCursor(25, 1);
    con::printText("bottom");
    con::moveCursor(24, 1);
    con::printText("last", con::Ending::Newline);  // the line end passes row 24
    EXPECT_EQ(row(23), "last");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(25), "bottom");            // row 25 stays
    EXPECT_EQ(row(3), "d");                  // rows 1-24 moved up one row
    EXPECT_EQ(cell(24, 1).attribute, 0x1E);  // the new row in the current colours
    EXPECT_EQ(console.screen.cursorRow, 24);
}

// The console's scrolling in both modes: rows 1-24 scroll, row 25 stands apart.
TEST(TextScrolling, Rows1To24ScrollAndRow25StaysPut) {
    struct Case {
        const char* what;
        int row, column;   // where printing starts; column 0 is the last, -1 the one before
        const char* text;  // printed, then a line end when `newline`
        bool newline;
        int scrolled;                 // rows 1-24 moved up by this many rows
        int cursorRow, cursorColumn;  // column 0 is the last column
        int lastRow, lastColumn;      // where the text's last character stands afterwards
    };
    // Filling the last column moves on at once, so a full row 24 scrolls before its line end
    // scrolls it again: in text mode x and y take columns 79 and 80, and y ends on row 24 - 2 =
    // 22. On row 25 nothing moves on: w takes 79, x takes 80 and y overwrites x.
    const Case cases[] = {
        {"a line end on row 23", 23, 1, "x", true, 0, 24, 1, 23, 1},
        {"a line end on row 24", 24, 1, "x", true, 1, 24, 1, 23, 1},
        {"a wrap on row 24", 24, 0, "xy", false, 1, 24, 2, 24, 1},
        {"a full row 24, then its line end", 24, -1, "xy", true, 2, 24, 1, 22, 0},
        {"a line end on row 25", 25, 1, "x", true, 0, 25, 1, 25, 1},
        {"past row 25's last column", 25, -1, "wxy", false, 0, 25, 0, 25, 0},
        {"a wrap on row 25, then its line end", 25, 0, "xy", true, 0, 25, 1, 25, 0},
    };
    // The same table serves 80 and 40 columns, and each case gets a fresh console so that no
    // scroll carries over.
    for (con::Mode mode : {con::Mode::Text, con::Mode::Graphics}) {
        for (const Case& c : cases) {
            con::Console console;
            con::ConsoleScope scope(console);
            const bool text = mode == con::Mode::Text;
            const int last = text ? con::TEXT_COLUMNS : con::GRAPHICS_TEXT_COLUMNS;
            // Counts 0 and below back from the last column: -1 is 79 in text mode and 39 in
            // graphics.
            const auto column = [&](int k) { return k > 0 ? k : last + k; };
            text ? con::setTextMode() : con::setGraphicsMode();
            auto shows = [&](int r, int col, char ch) {
                if (text)
                    return console.screen.text[static_cast<std::size_t>((r - 1) * 80 + col - 1)]
                               .character == static_cast<unsigned char>(ch);
                return cellShows(console.screen.frame, r, col, static_cast<unsigned char>(ch));
            };
            // Three marks, in rows 1, 24 and 25, show how far each part moved. They stand in
            // columns 3 and 5, where no case prints.
            con::moveCursor(1, 3);
            con::printText("T");
            con::moveCursor(24, 5);
            con::printText("F");
            con::moveCursor(25, 5);
            con::printText("B");
            con::moveCursor(c.row, column(c.column));
            con::printText(c.text, c.newline ? con::Ending::Newline : con::Ending::Stay);
            const std::string what = std::string(text ? "text: " : "graphics: ") + c.what;
            // One scroll already pushes row 1 off the top, so T survives only when nothing
            // scrolled.
            EXPECT_EQ(shows(1, 3, 'T'), c.scrolled == 0) << what;
            EXPECT_TRUE(shows(24 - c.scrolled, 5, 'F')) << what;
            EXPECT_TRUE(shows(25, 5, 'B')) << what;  // row 25 never moves
            const char lastChar = c.text[std::char_traits<char>::length(c.text) - 1];
            EXPECT_TRUE(shows(c.lastRow, column(c.lastColumn), lastChar)) << what;
            EXPECT_EQ(console.screen.cursorRow, c.cursorRow) << what;
            EXPECT_EQ(console.screen.cursorColumn, column(c.cursorColumn)) << what;
        }
    }
}

TEST_F(TextScreen, TabToMovesRightOrToTheNextRow) {
    con::moveCursor(2, 1);
    con::printText("ab");
    // After ab the cursor is in column 3, so the tab to 11 leaves eight blanks. After x it is in
    // column 12, past 5, so y goes to column 5 of the next row.
    con::tabTo(11);
    con::printText("x");
    con::tabTo(5);  // already past column 5
    con::printText("y");
    EXPECT_EQ(row(2), "ab        x");
    EXPECT_EQ(row(3), "    y");
}

TEST_F(TextScreen, ClearScreenUsesTheBackgroundAndHomesTheCursor) {
    con::printText("text");
    con::setTextColors(15, 4);
    con::clearScreen();
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(cell(12, 40).attribute, 0x4F);
    EXPECT_EQ(console.screen.cursorRow, 1);
    EXPECT_EQ(console.screen.cursorColumn, 1);
}

TEST_F(TextScreen, ModeSwitchClearsButTheSameModeChangesNothing) {
    con::printText("keep");
    const auto version = console.screen.version;
    con::setTextMode();
    EXPECT_EQ(row(1), "keep");
    EXPECT_EQ(console.screen.version, version);

    con::setGraphicsMode();
    EXPECT_EQ(console.screen.mode, con::Mode::Graphics);
    con::printText("A");
    con::setPixel(100, 100, 2);
    con::setGraphicsMode();
    EXPECT_EQ(pixelOf(console.screen.frame, 100, 100), 2);
    con::setTextMode();
    EXPECT_EQ(row(1), "");
    con::setGraphicsMode();
    EXPECT_EQ(pixelOf(console.screen.frame, 100, 100), 0);
    EXPECT_EQ(console.screen.cursorColumn, 1);
}

TEST_F(GraphicsScreen, ACharacterFillsItsWholeCell) {
    // The box covers the first three cells. Cell 2 spans pixels 8 to 15, so x = 0 and x = 16
    // belong to its neighbours and must keep colour 1.
    con::fillBox(0, 0, 23, 7, 1);
    con::moveCursor(1, 2);
    con::printText("W");
    EXPECT_TRUE(cellShows(screen().frame, 1, 2, 'W'));
    EXPECT_EQ(pixelOf(screen().frame, 0, 0), 1);  // the cells around are untouched
    EXPECT_EQ(pixelOf(screen().frame, 16, 7), 1);
    con::moveCursor(1, 1);
    con::printText("\x01\xff");  // bytes without a glyph print blank
    EXPECT_TRUE(cellShows(screen().frame, 1, 1, ' '));
    EXPECT_TRUE(cellShows(screen().frame, 1, 2, ' '));
}

TEST_F(GraphicsScreen, WrapsAtColumn40AndScrollsEightPixelRowsAboveRow25) {
    // Text rows 1 to 24 are pixel rows 0 to 191 and move up by 8: 9 goes to 1 and 190 to 182.
    // Pixel rows from 192 on stay.
    con::setPixel(5, 9, 2);      // text row 2
    con::setPixel(100, 190, 3);  // text row 24
    con::setPixel(7, 192, 1);    // text row 25: the picture's bottom rows do not move
    con::setPixel(7, 199, 1);
    con::moveCursor(24, 40);
    con::printText("AB");  // A fills the last cell; the wrap scrolls; B starts row 24
    EXPECT_EQ(pixelOf(screen().frame, 5, 1), 2);
    EXPECT_EQ(pixelOf(screen().frame, 5, 9), 0);
    EXPECT_EQ(pixelOf(screen().frame, 100, 182), 3);
    EXPECT_EQ(pixelOf(screen().frame, 100, 190), 0);  // the new row 24 is blank
    EXPECT_EQ(pixelOf(screen().frame, 7, 192), 1);
    EXPECT_EQ(pixelOf(screen().frame, 7, 199), 1);
    // This is where the mark at pixel row 192 would land, 192 - 8, if row 25 scrolled too.
    EXPECT_EQ(pixelOf(screen().frame, 7, 184), 0);
    EXPECT_TRUE(cellShows(screen().frame, 23, 40, 'A'));
    EXPECT_TRUE(cellShows(screen().frame, 24, 1, 'B'));
    EXPECT_EQ(screen().cursorRow, 24);
    EXPECT_EQ(screen().cursorColumn, 2);
    // Each half of video memory uses 100 * 80 = 8000 of its 8192 bytes. These are the first and
    // last bytes of the two unused tails, which must read 0 even after a scroll.
    for (int offset : {8000, 8191, 16192, 16383}) EXPECT_EQ(con::videoByte(offset), 0);
}

TEST_F(GraphicsScreen, RedrawingTheSamePicturePrintingOrColoursKeepsTheVersion) {
    // The shapes do not overlap. On a second run each write therefore puts down the value already
    // there, and no pixel changes even for a moment.
    auto draw = [] {
        con::fillBox(10, 10, 60, 40, 2);
        con::drawLine(0, 199, 319, 180, 1);
        con::setPixel(3, 3, 3);
        con::moveCursor(20, 5);
        con::printText("Score 4");
        con::setGraphicsColors(1, 0);
    };
    draw();
    const auto version = screen().version;
    draw();
    EXPECT_EQ(screen().version, version);
    con::setPixel(3, 3, 1);
    EXPECT_GT(screen().version, version);
    const auto later = screen().version;
    con::setGraphicsColors(1, 1);
    EXPECT_GT(screen().version, later);
}

TEST_F(GraphicsScreen, VideoByteReadsTheInterleavedLayoutAndNothingOutside) {
    con::setPixel(0, 0, 3);
    con::setPixel(5, 1, 2);
    con::setPixel(319, 199, 1);
    // Four pixels share a byte, the leftmost in the top two bits: colour 3 at x = 0 gives 3 << 6 =
    // 0xC0.
    EXPECT_EQ(con::videoByte(0), 0xC0);
    // Odd rows start at 8192. x = 5 is the second pixel of byte 1, so colour 2 gives 2 << 4 =
    // 0x20.
    EXPECT_EQ(con::videoByte(8192 + 1), 0x20);
    // Row 199 is the hundredth odd row, at offset 99 * 80, and x = 319 is the last pixel of byte
    // 79.
    EXPECT_EQ(con::videoByte(8192 + 99 * 80 + 79), 0x01);
    EXPECT_EQ(con::videoByte(-1), 0);
    EXPECT_EQ(con::videoByte(16384), 0);
    EXPECT_EQ(con::videoByte(1 << 30), 0);
}

TEST_F(GraphicsScreen, RenderShowsBackgroundAndPaletteWithoutTouchingTheBytes) {
    con::setPixel(0, 0, 1);
    con::setPixel(1, 0, 2);
    con::setPixel(2, 0, 3);
    con::setGraphicsColors(1, 0);
    // A copy, to prove at the end that colours and rendering left the frame as it was.
    const auto bytes = screen().frame;
    con::RgbImage image;
    con::renderScreen(screen(), image);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(image.pixels[3], con::textRgb(1));  // colour 0 shows the background
    const auto palette0 =
        std::vector<std::uint32_t>(image.pixels.begin(), image.pixels.begin() + 3);
    con::setGraphicsColors(1, 1);
    con::renderScreen(screen(), image);
    EXPECT_NE(std::vector<std::uint32_t>(image.pixels.begin(), image.pixels.begin() + 3), palette0);
    EXPECT_EQ(image.pixels[2], 0xFFFFFFu);  // palette 1 colour 3 is white
    EXPECT_EQ(screen().frame, bytes);
}

TEST_F(TextScreen, RenderDrawsEachCellInItsColours) {
    // Set after the screen was cleared, so only the printed cell gets these colours and its
    // neighbour stays black.
    con::setTextColors(14, 1);
    con::printText("I");
    con::RgbImage image;
    con::renderScreen(console.screen, image);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 200);
    const con::Glyph& g = con::glyph('I');
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image.pixels[static_cast<std::size_t>(y * 640 + x)],
                      (g[y] & (0x80 >> x)) ? con::textRgb(14) : con::textRgb(1));
    EXPECT_EQ(image.pixels[8], con::textRgb(0));  // the next cell: blank, black
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
    for (int a = 33; a <= 126; ++a) {
        bool lit = false;
        for (auto row : con::glyph(static_cast<unsigned char>(a))) lit = lit || row != 0;
        EXPECT_TRUE(lit) << "character " << a;
        for (int b = a + 1; b <= 126; ++b)
            EXPECT_NE(con::glyph(static_cast<unsigned char>(a)),
                      con::glyph(static_cast<unsigned char>(b)))
                << char(a) << " and " << char(b);
    }
    EXPECT_EQ(con::glyph(' '), con::Glyph{});
    EXPECT_EQ(con::glyph(200), con::Glyph{});
}

TEST(ConsoleScope, NestsAndRestoresAndThereIsNoneOutside) {
    EXPECT_THROW(con::currentConsole(), std::logic_error);
    con::Console outer, inner;
    {
        con::ConsoleScope a(outer);
        {
            // The inner scope takes over while it lives; its end must bring back the outer
            // console, not leave none.
            con::ConsoleScope b(inner);
            EXPECT_EQ(&con::currentConsole(), &inner);
        }
        EXPECT_EQ(&con::currentConsole(), &outer);
    }
    EXPECT_THROW(con::currentConsole(), std::logic_error);
}

}  // namespace
