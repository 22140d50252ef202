/*
 * Waits for keys, places text and erases panel areas; pollUntilKey leaves the key in g.keyPressed,
 * where isKey and the phase loops test it.
 */
#include "state/screen.h"

#include <algorithm>
#include <cctype>

namespace glen {

const std::string& pollUntilKey(GameState& g) {
    do g.keyPressed = con::pollKey();
    while (g.keyPressed.empty());
    return g.keyPressed;
}

bool isKey(const GameState& g, char lower) {
    // Whole texts only: an extended key ("\0" and a scan code) never matches a letter.
    return g.keyPressed.size() == 1 &&
        std::tolower(static_cast<unsigned char>(g.keyPressed[0])) == lower;
}

void printAt(int row, int column, std::string_view text, con::Ending ending) {
    con::moveCursor(row, column);
    con::printText(text, ending);
}

void printStatusValue(int row, const std::string& text, con::Ending ending) {
    // Right-aligns the text so its last character lands in STATUS_END_COLUMN: three characters
    // start two columns before it. Longer text than fits starts in column 1.
    int column = STATUS_END_COLUMN + 1 - static_cast<int>(text.size());
    printAt(row, std::max(1, column), text, ending);
}

void clearTitleRow(const GameState& g) {
    printAt(1, 1, g.blankLine);
    con::moveCursor(1, 1);
}

void clearLowerPanel() { con::fillBox(5, 131, 314, 194, 0); }
// Stops one pixel short of drawCommandBar's lines at x 5 and 171 and y 131 and 157, so the frame
// survives.
void clearPromptRows() { con::fillBox(6, 132, 170, 156, 0); }
void clearCentreBox() { con::fillBox(172, 132, 226, 177, 0); }
void clearLowerPromptRows() { con::fillBox(6, 158, 170, 177, 0); }

}  // namespace glen
