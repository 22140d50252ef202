// The lower panel's frame with the command bar, and the fairway panel in its status column.
#include <algorithm>
#include <string>

#include "platform/console.h"
#include "setup/setup.h"
#include "state/screen.h"

namespace glen {

namespace {

// The fairway panel: the player's name on the status column's top row, then a row free, then
// the hole's values.
constexpr int NAME_ROW = STATUS_TOP_ROW;
constexpr int PAR_ROW = STATUS_TOP_ROW + 2, LENGTH_ROW = PAR_ROW + 1, YARDS_ROW = PAR_ROW + 2,
              STROKE_ROW = PAR_ROW + 3, SCORE_ROW = PAR_ROW + 4;

}  // namespace

void drawCommandBar(GameState& g) {
    con::drawBox(5, 131, 314, 194, 2);
    con::drawLine(227, 131, 227, 194, 2);
    con::drawLine(5, 178, 227, 178, 2);
    con::drawLine(171, 131, 171, 178, 2);
    con::drawLine(5, 157, 171, 157, 2);
    printAt(COMMAND_ROW, 3, "Help Reset Card Value Quit");
    con::drawLine(15, 192, 22, 192, 1);
    con::drawLine(55, 192, 62, 192, 1);
    con::drawLine(104, 192, 111, 192, 1);
    con::drawLine(143, 192, 150, 192, 1);
    con::drawLine(192, 192, 198, 192, 1);
    prepareFairwayPanel(g);
    showFairwayPanel(g);
}

void prepareFairwayPanel(GameState& g) {
    // Until the hole's first stroke has measured a distance, the yards to go are the length.
    if (g.distanceToPin == 0 || g.holeStrokes == 0) g.distanceToPin = roundToInteger(g.holeLength);
    g.lengthText = con::numberText(g.holeLength);
    g.parText = con::numberText(g.holePar);
    if (g.holeStrokes == 0) g.holeStrokesText = "0";
    if (g.roundStrokes == 0) g.roundStrokesText = "0";
}

void showFairwayPanel(GameState& g) {
    // [mend: long-player-names]
    // The name is centred on column 34. A name too long for that starts in column 1, and
    // whatever would run past the end of the row is not printed, so it never wraps over
    // the panel below it.
    int column = 34 - roundToInteger(static_cast<float>(g.playerName.size()) / 2.0f);
    column = std::max(1, column);
    std::size_t room = static_cast<std::size_t>(con::GRAPHICS_TEXT_COLUMNS - column + 1);
    printAt(NAME_ROW, column, g.playerName.substr(0, room), con::Ending::Newline);

    printAt(PAR_ROW, STATUS_COLUMN, "Par", con::Ending::Newline);
    printAt(LENGTH_ROW, STATUS_COLUMN, "Len", con::Ending::Newline);
    // The blanks cover a longer earlier value.
    printAt(YARDS_ROW, STATUS_COLUMN, "YTG     ", con::Ending::Newline);
    printAt(STROKE_ROW, STATUS_COLUMN, "Stroke", con::Ending::Newline);
    printAt(SCORE_ROW, STATUS_COLUMN, "Score");

    if (g.holeStrokes == 0) g.holeStrokesText = trimmedNumberText(g.holeStrokes);
    printStatusValue(PAR_ROW, g.parText);
    printStatusValue(LENGTH_ROW, g.lengthText);
    // The yards to go as prepareFairwayPanel left them; nothing changes them in between.
    printStatusValue(YARDS_ROW, con::numberText(static_cast<float>(g.distanceToPin)));
    printStatusValue(STROKE_ROW, g.holeStrokesText);
    printStatusValue(SCORE_ROW, g.roundStrokesText, con::Ending::Stay);
}

}  // namespace glen
