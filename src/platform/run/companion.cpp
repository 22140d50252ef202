#include "platform/run/companion.h"

#include <exception>

#include "platform/run/snapshot.h"

namespace con {

ScreenReading readScreen(const ScreenState& screen) {
    ScreenReading reading;
    reading.mode = screen.mode;
    reading.lineInput = screen.textCursor;
    reading.cursorRow = screen.cursorRow;
    reading.cursorColumn = screen.cursorColumn;
    reading.rows.reserve(TEXT_ROWS);
    for (int row = 1; row <= TEXT_ROWS; ++row) {
        const std::string text = screenRowText(screen, row);
        // One byte a cell, so that a column is a place in the text.
        std::string cells;
        for (std::size_t at = 0; at < text.size();) {
            const bool unknown = text.compare(at, UNKNOWN_CELL.size(), UNKNOWN_CELL) == 0;
            cells += unknown ? '?' : text[at];
            at += unknown ? UNKNOWN_CELL.size() : 1;
        }
        reading.rows.push_back(std::move(cells));
    }
    return reading;
}

std::string companionJson(const CompanionSays& says, const ScreenState& screen) {
    if (!says) return {};
    try {
        return says(readScreen(screen));
    } catch (const std::exception&) {
        // Words beside the screen must never stop the game.
        return {};
    }
}

}  // namespace con
