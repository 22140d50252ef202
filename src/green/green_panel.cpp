// The two status panels: the fairway panel in the lower panel of the hole screen, and the
// green panel in the close-up's box. Values are right-aligned so they end in column 39.
#include <algorithm>
#include <cmath>
#include <string>

#include "green/green.h"
#include "platform/console.h"
#include "shot/shot.h"
#include "state/screen.h"

namespace glen {

namespace {

constexpr int VALUE_END_COLUMN = 39;
constexpr float FTP_FACTOR = 0.18f;

void printRightAligned(int row, const std::string& text,
                       con::Ending ending = con::Ending::Newline) {
    int column = VALUE_END_COLUMN + 1 - static_cast<int>(text.size());
    printAt(row, std::max(1, column), text, ending);
}

}  // namespace

void prepareFairwayPanel(GameState& g) {
    // Until the hole's first stroke has measured a distance, the yards to go are the length.
    if (g.distanceToPin == 0 || g.holeStrokes == 0) g.distanceToPin = roundToInteger(g.holeLength);
    g.lengthText = con::numberText(g.holeLength);
    g.parText = con::numberText(g.holePar);
    if (g.holeStrokes == 0) g.holeStrokesText = "0";
    if (g.roundStrokes == 0) g.roundStrokesText = "0";
}

void showFairwayPanel(GameState& g) {
    // The name is centred on column 34. A name too long for that starts in column 1, and
    // whatever would run past the end of the row is not printed, so it never wraps over
    // the panel below it.
    int column = 34 - roundToInteger(static_cast<float>(g.playerName.size()) / 2.0f);
    column = std::max(1, column);
    std::size_t room = static_cast<std::size_t>(con::GRAPHICS_TEXT_COLUMNS - column + 1);
    printAt(18, column, g.playerName.substr(0, room), con::Ending::Newline);

    printAt(20, 30, "Par", con::Ending::Newline);
    printAt(21, 30, "Len", con::Ending::Newline);
    printAt(22, 30, "YTG     ", con::Ending::Newline);  // the blanks cover a longer earlier value
    printAt(23, 30, "Stroke", con::Ending::Newline);
    printAt(24, 30, "Score");

    if (g.holeStrokes == 0) g.holeStrokesText = trimmedNumberText(g.holeStrokes);
    printRightAligned(20, g.parText);
    printRightAligned(21, g.lengthText);
    // The yards to go as prepareFairwayPanel left them; nothing changes them in between.
    printRightAligned(22, con::numberText(static_cast<float>(g.distanceToPin)));
    printRightAligned(23, g.holeStrokesText);
    printRightAligned(24, g.roundStrokesText, con::Ending::Stay);
}

void showGreenPanel(GameState& g) {
    printAt(18, 33, "Hole", con::Ending::Newline);
    printAt(19, 33, "Par", con::Ending::Newline);
    printAt(20, 33, "Len", con::Ending::Newline);
    printAt(21, 33, "FTP   ", con::Ending::Newline);  // the blanks cover a longer earlier value
    printAt(22, 33, "Str", con::Ending::Newline);
    printAt(23, 33, "Sco");

    // Each text once, without the number's leading blank; they stay so for the hole's end.
    g.holeLabel = trimmedNumberText(g.currentHole);
    g.parText = trimmedNumberText(g.holePar);
    g.lengthText = trimmedNumberText(g.holeLength);
    g.holeStrokesText = trimmedNumberText(g.holeStrokes);
    g.roundStrokesText = trimmedNumberText(g.roundStrokes);
    measureFeetToPin(g);
    const float base = static_cast<float>(g.distanceToPin);
    const float extra = base * FTP_FACTOR;

    printRightAligned(18, g.holeLabel);
    printRightAligned(19, g.parText);
    printRightAligned(20, g.lengthText);
    printRightAligned(21, trimmedNumberText(std::floor(base + extra)));
    printRightAligned(22, g.holeStrokesText);
    printRightAligned(23, g.roundStrokesText, con::Ending::Stay);
}

}  // namespace glen
