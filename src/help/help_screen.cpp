/*
 * Draws the table of command keys in text mode from one array of rows, then waits for Enter. It
 * neither saves nor restores the screen it replaces: showOverlay does both around the call.
 */
#include "help/help.h"
#include "platform/console.h"
#include "state/screen.h"

namespace glen {

using con::Ending;

namespace {

struct HelpRow {
    int row;
    const char* key;
    const char* function;
};

// Keys may be 15 characters at most: printed from column 3, they then end at 17, inside the bar of
// blanks that covers columns 2 to 18.
constexpr HelpRow HELP_ROWS[] = {
    {6, "<W>, <I> or <P>", "Select TYPE of Club (Wood or Iron or Putter)"},
    {8, "1-9, <P> or <S>", "Select NUMBER of Club, Pitching-Wedge or Sand-Wedge"},
    {10, "<,> or <.>", "Move the Directional Pointer: C/W or CC/W"},
    {12, "<C>", "Review the Score-Card (May return to Game)"},
    {14, "<V>", "Review VALUE of the Clubs (May return to Game)"},
    {16, "<R>", "REVISE Choice of Club and/or Direction BEFORE Stroke"},
    {18, "<G>", "GAME-Continued (Stores unfinished Game on Disk)"},
    {20, "<Esc>", "End the Game - OPTIONS"},
    {22, "<H>", "HELP-Screens (May return to Game)"},
};

}  // namespace

void showHelp(GameState& g) {
    con::setTextMode();
    con::setTextColors(14, 1);
    con::clearScreen();
    con::tabTo(31);
    con::printText("COMMAND FUNCTIONS:", Ending::Newline);
    con::printText(" " + std::string(77, '-'), Ending::Newline);
    con::printText("        KEY                 FUNCTION", Ending::Newline);

    con::setTextColors(4, 7);
    for (const HelpRow& r : HELP_ROWS) printAt(r.row, 2, std::string(17, ' '));
    for (const HelpRow& r : HELP_ROWS) {
        // The address test finds the last row only because r is a reference into HELP_ROWS; a copy
        // would never match.
        printAt(r.row, 3, r.key, &r == std::end(HELP_ROWS) - 1 ? Ending::Stay : Ending::Newline);
    }
    con::setTextColors(14, 1);
    for (const HelpRow& r : HELP_ROWS) printAt(r.row, 21, r.function, Ending::Newline);
    printAt(24, 32, "(Press <Enter> to Return)");
    // Other keys are swallowed, and g.keyPressed holds Enter on return.
    while (pollUntilKey(g) != con::KEY_ENTER) {}
}

}  // namespace glen
