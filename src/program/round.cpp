#include "program/round.h"

#include "course/course_phases.h"
#include "green/green.h"
#include "green/green_phases.h"
#include "help/help.h"
#include "overlay/overlay.h"
#include "platform/console.h"
#include "score/score.h"
#include "setup/setup.h"
#include "setup/setup_phases.h"
#include "shot/shot_phases.h"
#include "state/screen.h"

namespace glen {

using con::Ending;

namespace {
constexpr int RESULT_ROW = 23;  // the result of the hole, below the lower prompt box
}  // namespace

void playRound(GameState& g, Phase first) {
    // One loop for the whole round: every phase returns the next, so the stack is as deep at
    // the hundredth stroke as at the first.
    Phase phase = first;
    for (;;) {
        // A round is lost if the program ends from the first hole on, until the summary (a
        // stored game is the round up to its stroke: the next stroke makes it unstored again).
        if (phase == Phase::HoleSetUp || phase == Phase::StrokeStart) con::setUnsavedWork(true);
        if (phase == Phase::Summary) con::setUnsavedWork(false);
        switch (phase) {
        case Phase::HoleSetUp:
            setUpHole(g);
            phase = Phase::StrokeStart;
            break;
        case Phase::StrokeStart: phase = beginStroke(g); break;
        case Phase::StrokeRestart: phase = restartStroke(g); break;
        case Phase::ClubChoice: phase = chooseClub(g); break;
        case Phase::Aiming: phase = aimStroke(g); break;
        case Phase::Power: phase = choosePower(g); break;
        case Phase::Stroke: phase = playShot(g); break;
        case Phase::GreenArrival: phase = awaitGreen(g); break;
        case Phase::Green: phase = playGreen(g); break;
        case Phase::HoleEnd: phase = finishHole(g); break;
        case Phase::HoleAdvance: phase = advanceHole(g); break;
        case Phase::Summary: showRoundSummary(g); break;
        }
    }
}

// A round stored after its course's last hole (from an error at the summary, or with a shorter
// course on the disk now) has no hole left to play: it opens at the summary instead of ending
// in "File Not Found....." at a hole without pictures, which <S> would only store again.
Phase openingPhase(GameState& g) {
    if (!(g.currentHole > g.courseHoleCount)) return Phase::HoleSetUp;
    con::setGraphicsMode();
    con::setGraphicsColors(1, g.palette);
    g.roundStrokesText = trimmedNumberText(g.roundStrokes);
    return Phase::Summary;
}

Phase beginStroke(GameState&) {
    clearLowerPanel();
    return Phase::StrokeRestart;
}

Phase restartStroke(GameState& g) {
    drawCommandBar(g);
    con::beep();
    g.penaltyTaken = 0;
    return Phase::ClubChoice;
}

// The end of a hole: its result, the green panel, and the advance key.
Phase finishHole(GameState& g) {
    if (!g.resultMessage.empty()) printAt(RESULT_ROW, 7, g.resultMessage, con::Ending::Newline);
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

Phase advanceHole(GameState& g) {
    g.currentHole = g.currentHole + 1;
    g.holeLabel = trimmedNumberText(g.currentHole);
    g.roundStrokesText = trimmedNumberText(g.roundStrokes);
    g.lastFinishedHole = g.currentHole - 1;
    g.cardRowCount = g.cardRowCount + 1;
    g.holeStrokesText = trimmedNumberText(g.holeStrokes);
    const float finished = g.currentHole - 1;
    CardRow& row = cardRow(g, finished);
    row[CARD_STROKES] = g.holeStrokesText;
    row[CARD_SYMBOL] = g.resultMark;
    g.resultMessage = "";
    g.resultMark = "";
    g.holeStrokes = 0;
    return roundIsOver(g, finished) ? Phase::Summary : Phase::HoleSetUp;
}

// [mend: round-ends-at-course-end]
// The chosen last hole or hole 18 ends the round. So does the course's own last hole: a
// continued game, or a last hole below the start hole, would otherwise walk on to holes that
// have no pictures and end in the error routine.
bool roundIsOver(const GameState& g, float finishedHole) {
    return finishedHole == g.lastHole || finishedHole == HOLE_LIMIT ||
        finishedHole + 1 > g.courseHoleCount;
}

void showRoundSummary(GameState& g) {
    reportRound(g, true);
    for (;;) {
        con::clearScreen();
        printAt(1, 1, "      You finished");
        con::printNumber(g.currentHole - 1);
        con::printText("Holes at the", Ending::Newline);
        con::printText("          ");
        con::printText(g.courseName);
        con::printText(" Country Club", Ending::Newline);
        con::printText("         with a score of ");
        con::printText(g.roundStrokesText);
        con::printText(".", Ending::Newline);
        con::printText("", Ending::Newline);
        con::printText("If you would like to review your score,", Ending::Newline);
        con::printText("          press the Space-Bar.", Ending::Newline);
        con::printText("        To QUIT, press <Esc>ape", Ending::Newline);
        for (;;) {
            const std::string& key = pollUntilKey(g);
            if (key == " ") break;
            if (key == con::KEY_ESC) confirmQuit(g);
        }
        showScoreCard(g);
    }
}

}  // namespace glen
