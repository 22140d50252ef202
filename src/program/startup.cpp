/*
 * Asks the player everything that must be known before a round and leaves the answers in
 * GameState. It runs in two stages: runGame calls showTitleAndPalette, loads the club table, and
 * only then enters the try block around runStartUp, so a ConsoleError in the second stage ends in
 * reportError. Within runStartUp the drive letter is set before loadCourse, and the course is
 * loaded before the hole questions, which are checked against courseHoleCount.
 */
#include <string>

#include "course/course_phases.h"
#include "files/files.h"
#include "files/files_phases.h"
#include "platform/console.h"
#include "program/round.h"
#include "state/screen.h"

namespace glen {

namespace {

using con::Ending;

// The data-drive menu, printed again at the same rows after every refused key.
void askDataDrive(GameState& g) {
    static const char* const messages[] = {
        "INSERT Data Disk in DRIVE A and press any key...",
        "INSERT Data Disk in DRIVE B and press any key...",
        "Data on Hard Drive C...",
        "Data on Hard Drive D...",
    };
    for (;;) {
        printAt(8, 1, "Where is the Data Disk Located?", con::Ending::Newline);
        printAt(10, 10, "<1> in DRIVE A", con::Ending::Newline);
        printAt(11, 10, "<2> in DRIVE B", con::Ending::Newline);
        printAt(12, 10, "<3> Hard Drive C", con::Ending::Newline);
        printAt(13, 10, "<4> Hard Drive D", con::Ending::Newline);
        printAt(15, 1, "Which configuration are you using... <1> or <2> or <3> or <4>",
                con::Ending::Newline);
        con::moveCursor(17, 1);
        // The key is polled straight into dataDrive and then turned into the drive letter.
        do g.dataDrive = con::pollKey();
        while (g.dataDrive.empty());
        const std::string& key = g.dataDrive;
        if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') {
            // `key` refers to dataDrive itself, so the index is taken before the next line
            // overwrites it: "3" gives 2, then drive "c" and the third message.
            int choice = key[0] - '1';
            g.dataDrive = std::string(1, static_cast<char>('a' + choice));
            con::setTextColors(15, 0);
            con::printText(messages[choice], Ending::Newline);
            return;
        }
        con::beep();
        con::printText("Must be 1 or 2 or 3 or 4.", Ending::Newline);
    }
}

void printTooMany(const GameState& g) {
    con::printText("There aren't that many on file.", Ending::Newline);
    con::printText("", Ending::Newline);
    con::printText("There are only", Ending::Stay);
    con::printNumber(g.courseHoleCount, Ending::Newline);
    con::printText("", Ending::Newline);
}

// The hole range. A refusal below 1 (a NaN included) clears the screen and asks again; one beyond the
// course asks again below the message.
void askStartHole(GameState& g) {
    for (;;) {
        con::setGraphicsMode();
        con::setGraphicsColors(1, g.palette);
        con::clearScreen();
        for (;;) {
            g.startHole = con::inputNumber("Enter Hole-Number to Start ");
            if (!(g.startHole >= 1)) break;
            if (g.startHole <= g.courseHoleCount) return;
            con::beep();
            printTooMany(g);
        }
        con::beep();
    }
}

void askLastHole(GameState& g) {
    for (;;) {
        con::clearScreen();
        for (;;) {
            g.lastHole = con::inputNumber("Which is the LAST HOLE to play ");
            // Set on every try, so both are in place when the loop returns. A resumed round skips
            // this function and is not moved back to startHole.
            g.currentHole = g.startHole;
            g.holeLabel = trimmedNumberText(g.currentHole);
            if (!(g.lastHole >= 1)) break;
            // The limit is the course, not startHole: start 5 with last 3 is accepted, and
            // roundIsOver then ends the round at HOLE_LIMIT or the course's end.
            if (g.lastHole <= g.courseHoleCount) return;
            con::beep();
            printTooMany(g);
        }
        con::beep();
    }
}

}  // namespace

void showTitleAndPalette(GameState& g) {
    con::beep();
    con::setTextMode();
    con::setTextColors(15, 0);
    con::clearScreen();
    printAt(1, 28, "Glenbrassie  Version 4.3", con::Ending::Newline);
    con::setTextColors(14, 0);
    printAt(2, 28, "A round of golf on the links", con::Ending::Newline);
    printAt(3, 14, "Choose your clubs, mind the burn, and keep it on the short grass",
            con::Ending::Newline);
    con::setTextColors(15, 0);
    printAt(4, 1, std::string(80, '_'));
    con::setTextColors(14, 0);
    printAt(6, 1, "Are you using a Tandy 1000 Computer? (Y/N)", con::Ending::Newline);
    // Only stored here, as the screen is still in text mode; later setGraphicsColors calls use it.
    // An answer other than yes gives 0.
    g.palette = isYesAnswer(pollUntilKey(g)) ? 1 : 0;
}

void askHandicap(GameState& g) {
    con::printText("", Ending::Newline);
    con::printText("Enter your Handicap (1 or more)", Ending::Newline);
    con::printText("", Ending::Newline);
    con::printText("or enter <B> for Beginner.", Ending::Stay);
    std::string answer = con::inputLine("");
    if (answer == "b" || answer == "B") {
        g.handicap = 16;
        return;
    }
    g.handicap = con::textValue(answer);
    // Written as a negation so that a NaN becomes 1 as well; 0 and -3 do too, while 20 stays.
    if (!(g.handicap >= 1)) g.handicap = 1;
}

void runStartUp(GameState& g) {
    askDataDrive(g);
    // Holds loadCourse back until a key is pressed, which gives time to insert the disk; choices C
    // and D wait here too.
    pollUntilKey(g);
    con::setTextColors(14, 0);
    loadCourse(g);
    askHandicap(g);

    con::setGraphicsMode();
    con::setGraphicsColors(1, g.palette);
    printAt(1, 11, "Welcome to  " + g.courseName, con::Ending::Newline);
    printAt(6, 1, "Continue a previous Game? (Y/N)", con::Ending::Newline);
    // Kept for the end of the dialogue, where a resumed round must not be asked for its hole range
    // again.
    bool resumed = isYesAnswer(pollUntilKey(g));
    con::beep();
    if (resumed) {
        printAt(7, 1, "     Game Continuation", con::Ending::Newline);
        restoreSavedGame(g);
    } else {
        printAt(8, 1, "Enter your NAME (to 8 letters)", con::Ending::Newline);
        con::moveCursor(9, 5);
        g.playerName = con::inputLine("");
    }

    printAt(11, 1, "Do you wish to review Club-Values (Y/N)", con::Ending::Newline);
    if (isYesAnswer(pollUntilKey(g))) showClubValues(g);

    // The shared texts are set here, after the club-values question, where the game has always
    // set them: a review from the start-up has an empty heading row, and an error before this
    // point clears nothing of row 1 (the longer "<S>ave" row still covers every message).
    setSharedTexts(g);
    // Comes after restoreSavedGame and outside the branch, so a resumed round also leaves the
    // start-up with no strokes on its hole.
    g.holeStrokes = 0;
    if (!resumed) {
        askStartHole(g);
        askLastHole(g);
    }
}

void setSharedTexts(GameState& g) {
    g.blankLine = std::string(40, ' ');
    g.PI = PI_START;
    // Followed as pen moves, this path covers a 3 by 3 block of pixels with the starting point in
    // the middle.
    g.ballShape = std::string("u1;") + "l1;" + "d2;" + "r2;" + "u2;";
    // Six down, then two diagonals of three, right and back left, which close the triangle at the
    // starting point.
    g.flagShape = std::string("d6;") + "e3;" + "h3;";
    g.titleLabel = "GLENBRASSIE:";
}

}  // namespace glen
