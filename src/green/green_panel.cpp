// The green panel in the close-up's box. Values are right-aligned so they end in column 39.
#include <cmath>
#include <string>

#include "green/green.h"
#include "platform/console.h"
#include "shot/shot.h"
#include "state/screen.h"

namespace glen {

namespace {

constexpr float FTP_FACTOR = 0.18f;
constexpr int LABEL_COLUMN = 33;
constexpr int HOLE_ROW = 18, PAR_ROW = 19, LENGTH_ROW = 20, FEET_ROW = 21, STROKE_ROW = 22,
              SCORE_ROW = 23;

}  // namespace

void showGreenPanel(GameState& g) {
    printAt(HOLE_ROW, LABEL_COLUMN, "Hole", con::Ending::Newline);
    printAt(PAR_ROW, LABEL_COLUMN, "Par", con::Ending::Newline);
    printAt(LENGTH_ROW, LABEL_COLUMN, "Len", con::Ending::Newline);
    // The blanks cover a longer earlier value.
    printAt(FEET_ROW, LABEL_COLUMN, "FTP   ", con::Ending::Newline);
    printAt(STROKE_ROW, LABEL_COLUMN, "Str", con::Ending::Newline);
    printAt(SCORE_ROW, LABEL_COLUMN, "Sco");

    // Each text once, without the number's leading blank; they stay so for the hole's end.
    g.holeLabel = trimmedNumberText(g.currentHole);
    g.parText = trimmedNumberText(g.holePar);
    g.lengthText = trimmedNumberText(g.holeLength);
    g.holeStrokesText = trimmedNumberText(g.holeStrokes);
    g.roundStrokesText = trimmedNumberText(g.roundStrokes);
    measureFeetToPin(g);

    printStatusValue(HOLE_ROW, g.holeLabel);
    printStatusValue(PAR_ROW, g.parText);
    printStatusValue(LENGTH_ROW, g.lengthText);
    printStatusValue(FEET_ROW, trimmedNumberText(shownFeet(g.distanceToPin)));
    printStatusValue(STROKE_ROW, g.holeStrokesText);
    printStatusValue(SCORE_ROW, g.roundStrokesText, con::Ending::Stay);
}

float shownFeet(int distanceToPin) {
    const float base = static_cast<float>(distanceToPin);
    const float extra = base * FTP_FACTOR;  // held as a single before the sum, as the panel does
    return std::floor(base + extra);
}

PuttAdvice puttAdvice(float pixels) {
    return {shownFeet(feetFromPixels(pixels)), pixels * 100 / PUTT_PIXELS_PER_100_FEET};
}

}  // namespace glen
