/*
 * Keeps the clubs' yards in the game state, in a small text file and on a screen where they can be
 * changed. loadClubTable and saveClubTable move them between g.clubYards and the file, while
 * showClubValues draws the table, waits for a key and hands over to changeClubValues. New yards go
 * straight into g.clubYards, so the running game has them at once, but from this screen they reach
 * the file only through S.
 */
#include <string>
#include <string_view>

#include "files/files.h"
#include "files/files_phases.h"
#include "platform/console.h"
#include "state/screen.h"

namespace glen {

using con::Ending;

namespace {

// The order is shared with g.clubYards, the file's items and the indexes used in question.cpp, so
// a name cannot be moved alone.
constexpr const char* CLUB_NAMES[CLUB_COUNT] = {
    "Wood #1 Driver", "Wood #2", "Wood #3",        "Wood #4",    "Wood #5", "Iron #1",
    "Iron #2",        "Iron #3", "Iron #4",        "Iron #5",    "Iron #6", "Iron #7",
    "Iron #8",        "Iron #9", "Pitching Wedge", "Sand Wedge", "Putter",
};

constexpr const char* CLUB_FILE = "distance.clb";
constexpr int FIRST_LINE_CLUBS = 9;

// [mend: club-file-checked]
// A club file item must begin with a number, which it reads as (" 250yds " is 250): an item
// file reads a word as 0 without complaint, and a club of 0 yards would spoil every stroke with
// that club.
float readClubYards(con::ItemFile& file, int club) {
    // The copy has to be made before the number is read, while the file still stands at this item.
    con::ItemFile look = file;  // the same item, read as text
    const std::string text = con::readItem(look);
    const float yards = con::readNumberItem(file);
    if (!con::startsWithNumber(text))
        throw con::ConsoleError(con::TYPE_MISMATCH,
                                std::string(CLUB_FILE) + ": club " + std::to_string(club + 1) +
                                    " is not a number: \"" + text + "\"");
    return yards;
}

void drawClubValues(const GameState& g) {
    con::setTextMode();
    con::setTextColors(14, 0);
    con::clearScreen();
    con::printText(g.titleLabel, Ending::Newline);
    con::tabTo(30);
    con::printText("*** CLUB  VALUES ***", Ending::Newline);
    con::printText("", Ending::Newline);
    con::setTextColors(13, 0);
    // A club's index sets its row in all three columns, names at 10, yards at 30 and new values at
    // 45: index 5, Iron #1, stands on row 10.
    for (int club = 0; club < CLUB_COUNT; ++club) {
        printAt(5 + club, 10, CLUB_NAMES[club], Ending::Newline);
    }
    con::setTextColors(14, 0);
    con::moveCursor(5, 30);
    // Printed without a line end, so that "Yards" follows on the same row.
    con::printNumber(g.clubYards[0]);
    con::printText("Yards", Ending::Newline);
    for (int club = 1; club < CLUB_COUNT; ++club) {
        con::moveCursor(5 + club, 30);
        con::printNumber(g.clubYards[club], Ending::Newline);
    }
    con::setTextColors(15, 0);
    con::moveCursor(23, 1);
    con::tabTo(6);
    con::printText("*** <C>hange Values, <S>ave New Values or press <Enter> to Return ***",
                   Ending::Newline);
}

void changeClubValues(GameState& g) {
    con::setTextColors(15, 0);
    printAt(3, 30, "Enter NEW Value or <Enter> to pass", Ending::Newline);
    for (int club = 0; club < CLUB_COUNT; ++club) {
        con::moveCursor(5 + club, 45);
        float yards = con::inputNumber("");
        if (yards != 0) g.clubYards[club] = yards;  // 0 (an empty answer) keeps the old value
    }
}

}  // namespace

void loadClubTable(GameState& g) {
    con::ItemFile file = con::openItemFile(CLUB_FILE, con::FileMode::Input);
    // Each club is stored as it is read, so an error at the sixth leaves the first five already
    // replaced.
    for (int club = 0; club < CLUB_COUNT; ++club) g.clubYards[club] = readClubYards(file, club);
    con::closeItemFile(file);
}

void saveClubTable(GameState& g) {
    con::ItemFile file = con::openItemFile(CLUB_FILE, con::FileMode::Output);
    for (int club = 0; club < CLUB_COUNT; ++club) {
        // A line end stands in for the comma between indexes 8 and 9: the first line holds nine
        // clubs, the second the rest.
        if (club != 0 && club != FIRST_LINE_CLUBS) con::writeText(file, ",");
        con::writeNumber(file, g.clubYards[club]);
        if (club == FIRST_LINE_CLUBS - 1 || club == CLUB_COUNT - 1) con::writeLineEnd(file);
    }
    con::closeItemFile(file);
}

void showClubValues(GameState& g) {
    for (;;) {
        drawClubValues(g);
        for (;;) {
            const std::string& key = pollUntilKey(g);
            // Leaves only the inner loop, so that after the changes the outer one redraws the
            // table with the new yards. Keys not named here are passed over.
            if (key == "c" || key == "C") break;
            if (key == "s" || key == "S") {
                saveClubTable(g);
                return;
            }
            if (key == con::KEY_ENTER) return;
        }
        changeClubValues(g);
    }
}

}  // namespace glen
