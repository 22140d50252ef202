#include <string>

#include "platform/backend.h"
#include "platform/run/console_io.h"

namespace con {
namespace {

constexpr std::size_t MAX_LINE = 255;

std::string delivered(ConsoleIo* io, std::string key) {
    if (io && io->recorder && !key.empty()) io->recorder->key(key);
    return key;
}

// The cell of the last echoed character, before the cursor (on the row above after a wrap).
void eraseLastEcho() {
    const ScreenState& s = currentConsole().screen;
    int columns = s.mode == Mode::Text ? TEXT_COLUMNS : GRAPHICS_TEXT_COLUMNS;
    int row = s.cursorRow, column = s.cursorColumn - 1;
    if (column < 1) {
        column = columns;
        --row;
    }
    if (column > columns) column = columns;
    if (row < 1) return;
    moveCursor(row, column);
    printText(" ");
    moveCursor(row, column);
}

}  // namespace

std::string pollKey() {
    Console& console = currentConsole();
    ConsoleIo* io = console.io.get();
    if (io) {
        writePendingSnapshots(console);
        if (!io->scriptUsedUp()) return delivered(io, io->takeScriptKey());
    }
    Backend* backend = console.backend;
    if (!backend) throw ProgramEnd{3, EndReason::ScriptEnded};
    std::string key = backend->takeKey();
    if (key.empty()) {
        backend->idle(console.screen);
        key = backend->takeKey();
    }
    if (key.empty() && !backend->interactive()) throw ProgramEnd{3, EndReason::ScriptEnded};
    return delivered(io, key);
}

// Script keys are typed at the poll that asks for them, so there are none waiting to drop.
void flushKeyboard() {
    if (Backend* backend = currentConsole().backend) backend->discardKeys();
}

// Control characters other than Enter and Backspace, and extended keys, are ignored; so is
// anything typed after 255 characters.
std::string inputLine(std::string_view prompt) {
    printText(prompt);
    printText("? ");
    std::string line;
    for (;;) {
        std::string key = pollKey();
        if (key.size() != 1) continue;
        unsigned char c = static_cast<unsigned char>(key[0]);
        if (c == '\r') {
            printText("", Ending::Newline);
            return line;
        }
        if (c == '\b') {
            if (!line.empty()) {
                line.pop_back();
                eraseLastEcho();
            }
            continue;
        }
        if (c < 32 || c == 127 || line.size() >= MAX_LINE) continue;
        line += key;
        printText(key);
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
