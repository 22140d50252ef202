// The saved game CONTINUE.GME on the data drive: where the round stands, the player, the stroke
// total and the score-card rows of the holes finished, taken up again at the next start.
#include "course/course.h"
#include "files/files.h"
#include "files/files_phases.h"
#include "help/help.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "score/score.h"
#include "state/screen.h"

namespace glen {

namespace {

std::string savedGameName(const GameState& g) { return g.dataDrive + ":CONTINUE.GME"; }

// [mend: names-in-saved-game]
// An item that reads back as it was written. A plain name is written unchanged; one that the
// item syntax would split or trim (a comma, a leading blank, a leading quote) is written quoted.
// A quoted text cannot hold a double quote, so inside one a double quote is stored as '.
std::string nameItem(const std::string& name) {
    const bool plain = name.find(',') == std::string::npos &&
        (name.empty() || (name.front() != ' ' && name.front() != '"' && name.front() != '\t'));
    if (plain) return name;
    std::string quoted = name;
    std::replace(quoted.begin(), quoted.end(), '"', '\'');
    return '"' + quoted + '"';
}

// [mend: damaged-saved-game]
// A damaged file ends in the error routine, as a row outside the tables does.
[[noreturn]] void damaged() {
    throw con::ConsoleError(con::SUBSCRIPT_OUT_OF_RANGE, "CONTINUE.GME");
}

bool isWhole(float value, float low, float high) {
    return std::isfinite(value) && value == std::floor(value) && value >= low && value <= high;
}

// A hole number whose row is in the table: rows are found by rounding, halves to even.
bool isHoleNumber(float value) {
    return std::isfinite(value) && value >= 0 && std::nearbyint(value) <= TABLE_ROWS - 1;
}

// Every whole number up to this is exact in single precision.
constexpr float MAX_EXACT_WHOLE = 16777216;

bool isStrokesText(const std::string& text) {
    return !text.empty() && text.size() <= 5 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isResultMark(const std::string& text) {
    constexpr std::string_view MARKS = "$#*PB";
    return text.empty() || (text.size() == 1 && MARKS.find(text[0]) != std::string_view::npos);
}

}  // namespace

void offerSaveAndQuit(GameState& g) {
    clearTitleRow(g);
    g.answerText = con::inputLine("Save this Game ");
    if (isYesAnswer(g.answerText)) writeSavedGame(g);  // "yes" stores nothing
    confirmQuit(g);
    clearTitleRow(g);
    con::printText(g.courseName);
    con::printText("  ");
    con::printText(g.holeLabel, con::Ending::Newline);
}

void writeSavedGame(GameState& g) {
    // While no hole of the round is finished, the hole being played is stored as the hole after
    // the last finished one, so that a round begun at a later hole resumes there, not at hole 1.
    const float lastFinished =
        g.cardRowCount == 0 && g.currentHole >= 1 ? g.currentHole - 1 : g.lastFinishedHole;
    con::ItemFile file = con::openItemFile(savedGameName(g), con::FileMode::Output);
    con::writeNumber(file, lastFinished);
    con::writeText(file, ",");
    con::writeNumber(file, g.cardRowCount);
    con::writeText(file, ",");
    con::writeText(file, nameItem(g.playerName));
    con::writeText(file, ",");
    con::writeNumber(file, g.roundStrokes);
    con::writeLineEnd(file);
    for (float hole = lastFinished - g.cardRowCount + 1; hole <= lastFinished; ++hole) {
        const CardRow& row = cardRow(g, hole);
        con::writeText(file, row[CARD_STROKES]);
        con::writeLineEnd(file);
        con::writeText(file, row[CARD_SYMBOL]);
        con::writeLineEnd(file);
    }
    // The old file is replaced only here, once the new one is complete.
    con::closeItemFile(file);
    con::setUnsavedWork(false);
    reportRound(g, false);
}

void restoreSavedGame(GameState& g) {
    con::ItemFile file = con::openItemFile(savedGameName(g), con::FileMode::Input);
    const float lastFinished = con::readNumberItem(file);
    const float rowCount = con::readNumberItem(file);
    const std::string name = con::readItem(file);
    const float strokes = con::readNumberItem(file);
    // [mend: saved-game-reads-back]
    // Whatever the game itself writes reads back: a hole number as typed at the start-up
    // (12.5 is accepted there and finds row 12), and the last row, 19, after which the round
    // opens at its summary. The saved rows must lie in the table from hole 1 on.
    if (!isHoleNumber(lastFinished) || !isWhole(rowCount, 0, lastFinished) ||
        !isWhole(strokes, 0, MAX_EXACT_WHOLE))
        damaged();
    // Everything is read and checked before the game state changes, so that a damaged file
    // leaves the state as it was for the error routine.
    std::array<CardRow, TABLE_ROWS> rows = g.cardRows;
    for (float hole = lastFinished - rowCount + 1; hole <= lastFinished; ++hole) {
        CardRow& row = rows[static_cast<std::size_t>(std::nearbyint(hole))];  // as cardRow finds it
        row[CARD_STROKES] = con::readItem(file);
        row[CARD_SYMBOL] = con::readItem(file);
        if (!isStrokesText(row[CARD_STROKES]) || !isResultMark(row[CARD_SYMBOL])) damaged();
    }
    con::closeItemFile(file);

    g.lastFinishedHole = lastFinished;
    g.cardRowCount = rowCount;
    g.playerName = name;
    g.roundStrokes = strokes;
    g.cardRows = rows;
    g.currentHole = lastFinished + 1;
    g.holeLabel = trimmedNumberText(g.currentHole);
    // The hole set-up reads them again when the hole starts. After the table's last row the
    // round opens at its summary and there is no hole to read.
    if (isHoleNumber(g.currentHole)) readHoleValues(g);
    con::setUnsavedWork(false);  // the round is stored up to here
}

}  // namespace glen
