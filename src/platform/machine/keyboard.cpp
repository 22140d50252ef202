#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console_state.h"
#include "platform/machine/screen.h"

namespace con {
namespace {

constexpr std::size_t MAX_LINE = 255;

// Shows the text cursor while a line is typed, and hides it however the typing ends.
class TextCursorShown {
public:
    explicit TextCursorShown(ScreenState& s) : s_(s) { s_.textCursor = true; }
    ~TextCursorShown() { s_.textCursor = false; }
    TextCursorShown(const TextCursorShown&) = delete;
    TextCursorShown& operator=(const TextCursorShown&) = delete;

private:
    ScreenState& s_;
};

// What line input has echoed: the typed text and the cell each character stands in.
struct Echo {
    struct Cell {
        int row, column;
    };
    std::string line;
    std::vector<Cell> cells;

    void type(ScreenState& s, char c) {
        const bool scrolls = printingScrolls(s);
        cells.push_back({s.cursorRow, s.cursorColumn});
        printText(std::string_view(&c, 1));
        line += c;
        if (scrolls)
            for (Cell& cell : cells) --cell.row;
    }

    // Takes back the last character: its cell is blanked (or shows the character typed before
    // it there, where row 25's last column was overwritten) and the cursor goes to it.
    void takeBack() {
        const Cell cell = cells.back();
        cells.pop_back();
        line.pop_back();
        if (cell.row < 1) return;  // scrolled off the top
        const bool under =
            !cells.empty() && cells.back().row == cell.row && cells.back().column == cell.column;
        writeCell(
            cell.row, cell.column,
            under ? static_cast<unsigned char>(line.back()) : static_cast<unsigned char>(' '));
        moveCursor(cell.row, cell.column);
    }
};

// An end asked for from outside (a signal, the window's close box) is taken here, before a key.
void endIfAsked(Console& console) {
    if (const int status = takeEndRequest(); status >= 0) {
        if (console.screen.storePoint && console.storeRound) {
            console.screen.storePoint = false;  // an error while storing ends as any other
            console.storeRound();
        }
        throw ProgramEnd{status, EndReason::Ended};
    }
}

}  // namespace

std::string pollKey() {
    Console& console = currentConsole();
    endIfAsked(console);
    Backend* backend = console.backend;
    if (!backend) throw ProgramEnd{3, EndReason::ScriptEnded};
    std::string key = backend->takeKey();
    if (key.empty()) {
        endIfAsked(console);  // one asked for while the backend looked for a key
        backend->idle(console.screen);
        key = backend->takeKey();
    }
    if (key.empty() && !backend->interactive()) throw ProgramEnd{3, EndReason::ScriptEnded};
    return key;
}

void flushKeyboard() {
    if (Backend* backend = currentConsole().backend) backend->discardKeys();
}

// Backspace takes back one character, Esc the whole line. Other control characters and
// extended keys are ignored; so is anything typed after 255 characters.
std::string inputLine(std::string_view prompt) {
    printText(prompt);
    printText("? ");
    ScreenState& s = currentConsole().screen;
    const TextCursorShown cursor(s);
    Echo echo;
    for (;;) {
        std::string key = pollKey();
        if (key.size() != 1) continue;
        unsigned char c = static_cast<unsigned char>(key[0]);
        if (c == '\r') {
            printText("", Ending::Newline);
            return echo.line;
        }
        if (c == '\b') {
            if (!echo.line.empty()) echo.takeBack();
            continue;
        }
        if (c == 27) {  // Esc
            while (!echo.line.empty()) echo.takeBack();
            continue;
        }
        if (c < 32 || c == 127 || echo.line.size() >= MAX_LINE) continue;
        echo.type(s, key[0]);
    }
}

// A number answer is blanks, a number that textValue reads to its last character, and blanks;
// an empty answer is 0. Anything else is asked for again.
float inputNumber(std::string_view prompt) {
    for (;;) {
        const std::string answer = inputLine(prompt);
        if (answer.find_first_not_of(' ') == std::string::npos) return 0;
        if (isNumberText(answer)) return textValue(answer);
        printText("Redo from start", Ending::Newline);
    }
}

}  // namespace con
