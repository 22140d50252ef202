// The result of a hole against par, and the sweep for the best results.
#include "score/score.h"

#include "platform/console.h"
#include "state/screen.h"

namespace glen {

namespace {

struct HoleResult {
    const char* message;
    const char* mark;
    bool sweep;
};

}  // namespace

void classifyHole(GameState& g) {
    const float strokes = g.holeStrokes, par = g.holePar;
    // First match wins: a hole in one on a par 2 or 3 is not an eagle or a birdie.
    HoleResult result;
    if (strokes == 1)
        result = {"HOLE IN 1!!!", "$", true};
    else if (strokes == par - 1)
        result = {"BIRDIE!!!", "*", true};
    else if (strokes == par - 2)
        result = {"EAGLE!!!", "#", true};
    else if (strokes == par)
        result = {"PAR!!!", "P", false};
    else if (strokes == par + 1)
        result = {"BOGIE!!!", "B", false};
    else if (strokes > par + 1)
        result = {"Bad Day?", "", false};
    else
        return;  // three or more under par in more than one stroke has no name
    g.resultMessage = result.message;
    g.resultMark = result.mark;
    if (result.sweep) playHoleSweep();
}

void playHoleSweep() {
    for (int frequency = 1000; frequency <= 6000; frequency += 100)
        con::tone(static_cast<float>(frequency), 0.2f);
}

void clearResultColumn() {
    for (int row = STATUS_TOP_ROW; row <= STATUS_BOTTOM_ROW; ++row)
        printAt(row, STATUS_COLUMN, "          ");
}

}  // namespace glen
