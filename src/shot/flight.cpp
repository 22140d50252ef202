// A full stroke on the hole screen: the shot model, the lie, the path and the ball, the count,
// and what comes next.
#include <cmath>

#include "overlay/overlay.h"
#include "platform/console.h"
#include "score/score.h"
#include "setup/setup.h"
#include "shot/shot.h"
#include "shot/shot_phases.h"
#include "state/screen.h"

namespace glen {

namespace {

float distance(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

void drawFlight(GameState& g) {
    // A solid colour-0 line under a dotted colour-3 one: the path shows as alternating pixels.
    con::drawLine(g.ballX, g.ballY, g.shotX, g.shotY, 0, 0xFFFF);
    con::drawLine(g.ballX, g.ballY, g.shotX, g.shotY, 3, 0x5555);
    con::drawMacro(g.ballShape);  // from the line's end, the landing point
    con::setPixel(g.shotX, g.shotY, 2);
}

void paintHazardMark(GameState& g) {
    con::fillBox(g.shotX - 3, g.shotY - 3, g.shotX + 3, g.shotY + 3, 2);
    con::setPixel(g.shotX, g.shotY, 3);
}

void showDefaultScore() {
    con::beep();
    clearLowerPromptRows();
    printAt(LOWER_PROMPT_ROW_1, 2, " ** Default Score ** ", con::Ending::Newline);
    printAt(LOWER_PROMPT_ROW_2, 6, "9-Strokes", con::Ending::Newline);
    con::pause(MESSAGE_PAUSE);
}

// One green-view coordinate: the pin's and ten times the ball's distance from it, on the side
// of the pin where the ball lies.
int magnified(float shot, float pin, float centre) {
    float d = std::fabs(shot - pin);
    return roundToInteger(shot <= pin ? centre - GREEN_SCALE * d : GREEN_SCALE * d + centre);
}

}  // namespace

void countStroke(GameState& g) {
    g.holeStrokes = g.holeStrokes + 1;
    g.roundStrokes = g.roundStrokes + 1;
    g.holeStrokesText = con::numberText(g.holeStrokes);
    g.roundStrokesText = con::numberText(g.roundStrokes);
}

void measureYardsToPin(GameState& g) {
    g.distanceToPin = roundToInteger(YARDS_PER_PIXEL * distance(g.ballX, g.ballY, g.pinX, g.pinY));
}

int feetFromPixels(float pixels) { return roundToInteger(pixels / FEET_DIVISOR); }

void measureFeetToPin(GameState& g) {
    g.distanceToPin = feetFromPixels(distance(g.ballX, g.ballY, g.pinX, g.pinY));
}

void toGreenView(GameState& g) {
    g.greenBallX = magnified(g.shotX, g.pinX, GREEN_CENTRE_X);
    g.greenBallY = magnified(g.shotY, g.pinY, GREEN_CENTRE_Y);
}

Phase playShot(GameState& g) {
    scaleByHandicap(g);
    g.shotLength = (g.shotLength / 2.0f) * g.shotPower;
    scatterDirection(g);
    landingPoint(g);
    g.shotX = std::floor(g.shotX);
    g.shotY = std::floor(g.shotY);

    // The lie is read before anything of this stroke is drawn.
    readLie(g);
    classifyLie(g);

    drawFlight(g);
    g.ballX = g.shotX;
    g.ballY = g.shotY;
    measureYardsToPin(g);
    countStroke(g);
    if (g.penaltyTaken == 1) {
        con::pause(MESSAGE_PAUSE);
        g.penaltyTaken = 0;
        paintHazardMark(g);
    }
    g.shotPower = 0;
    clearCentreBox();

    if (g.shotX == g.pinX && g.shotY == g.pinY) {
        playHoleSweep();
        classifyHole(g);
        clearResultColumn();
        return Phase::HoleEnd;
    }
    if (g.holeStrokes == MAX_HOLE_STROKES) {
        showDefaultScore();
        return Phase::HoleEnd;
    }
    g.pinOffsetX = std::fabs(g.pinX - g.shotX);
    g.pinOffsetY = std::fabs(g.pinY - g.shotY);
    toGreenView(g);
    if (g.pinOffsetX < GREEN_ZONE && g.pinOffsetY < GREEN_ZONE) return Phase::GreenArrival;
    return Phase::StrokeStart;
}

Phase awaitGreen(GameState& g) {
    playHoleSweep();  // the arrival on the green is greeted with the holing sweep
    drawCommandBar(g);
    clearPromptRows();
    clearCentreBox();
    printAt(PROMPT_ROW_1, 2, "On the GREEN ", con::Ending::Newline);
    printAt(PROMPT_ROW_2, 2, "Press <SPACE>", con::Ending::Newline);
    for (;;) {
        pollUntilKey(g);
        if (g.keyPressed == " ") return Phase::Green;
        handleOverlayKey(g);
    }
}

}  // namespace glen
