// The end of a hole: its result against par, the sweep for the best results, the advance key.
#include "score/score.h"

#include "green/green.h"
#include "platform/console.h"
#include "setup/setup.h"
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
    for (int row = 18; row <= 24; ++row) printAt(row, 30, "          ");
}

Phase finishHole(GameState& g) {
    if (!g.resultMessage.empty()) printAt(23, 7, g.resultMessage, con::Ending::Newline);
    showGreenPanel(g);
    for (;;) {
        clearTitleRow(g);
        con::printText("<A>dvance", con::Ending::Newline);
        for (;;) {
            pollUntilKey(g);
            if (isKey(g, 'a')) return Phase::HoleAdvance;
            if (isKey(g, 'h'))
                g.overlayScreen = OVERLAY_HELP;
            else if (isKey(g, 'c'))
                g.overlayScreen = OVERLAY_CARD;  // no V: the club values are not offered here
            else
                continue;
            showOverlay(g);
            break;  // the snapshot holds the prompt, but it is printed again
        }
    }
}

}  // namespace glen
