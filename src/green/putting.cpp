// The green phase: aim, type the feet, putt, until the ball drops or nine strokes close the hole.
#include "green/green.h"
#include "green/green_phases.h"
#include "overlay/overlay.h"
#include "score/score.h"
#include "setup/setup.h"
#include "shot/shot.h"

#include <cmath>

#include "platform/console.h"
#include "state/screen.h"

namespace glen {

namespace {

void showMessage(GameState& g, std::string_view text) {
    clearTitleRow(g);
    con::printText(text, con::Ending::Newline);
}

void clearMessageLine(GameState& g) { printAt(1, 1, g.blankLine); }

// Unlike the fairway pointer, which snaps to pointing right, the green's wrap keeps the
// overshoot of the step: twelve clockwise steps from straight up read -174, not -180.
void drawGreenPointer(GameState& g) {
    if (g.aimAngle >= 0) {
        g.aimAngle = g.aimAngle - 0.001f - g.PI * 2 + 0.0011f;
    } else if (g.aimAngle <= -(g.PI * 2)) {
        g.aimAngle = g.PI * 2 + g.aimAngle;
    }
    g.pointerEndAngle = g.aimAngle;
    con::drawEllipse(GREEN_POINTER_X, GREEN_POINTER_Y, POINTER_RING_RADIUS, 3);
    con::drawArc(GREEN_POINTER_X, GREEN_POINTER_Y, POINTER_NEEDLE_RADIUS, 1, g.aimAngle,
                 g.pointerEndAngle);
    g.aimDegrees = roundToInteger((g.PI * 2 + g.aimAngle) / DEGREE - 180);
    printAt(2, 1, "    ", con::Ending::Newline);
    con::moveCursor(2, 1);
    con::printNumber(static_cast<float>(g.aimDegrees), con::Ending::Newline);
}

void turnNeedle(GameState& g, float step) {
    eraseNeedle(g, GREEN_POINTER_X, GREEN_POINTER_Y);
    g.aimAngle = g.aimAngle + step;
}

}  // namespace

Phase playGreen(GameState& g) {
    drawGreenView(g);
    g.pinX = GREEN_CENTRE_X;
    g.pinY = GREEN_CENTRE_Y;
    g.ballX = static_cast<float>(g.greenBallX);
    g.ballY = static_cast<float>(g.greenBallY);
    markBallOnGreen(g.ballX, g.ballY);
    for (;;) {
        aimOnGreen(g);
        askPuttFeet(g);
        if (g.shotPower == 0) {
            puttMenu(g);  // returns on R: aim again from straight up
            continue;
        }
        if (playPutt(g) != PuttOutcome::PlayOn) return Phase::HoleEnd;
    }
}

void aimOnGreen(GameState& g) {
    showMessage(g, "Set Direction and Press ENTER when OK");
    showGreenPanel(g);
    g.aimAngle = -(g.PI * 0.5f);
    g.pointerEndAngle = g.aimAngle;
    g.fineAim = 0;
    g.aimModeMark = "C";
    showAimMode(g);
    for (;;) {
        drawGreenPointer(g);
        for (bool redraw = false; !redraw;) {
            const std::string key = pollUntilKey(g);
            con::flushKeyboard();  // a held key turns the needle one step per drawing
            if (key == con::KEY_ENTER) {
                printAt(2, 1, "    ", con::Ending::Newline);
                return;
            }
            if (handleOverlayKey(g)) continue;
            if (key == ".")
                turnNeedle(g, g.fineAim == 0 ? COARSE_STEP : FINE_STEP);
            else if (key == ",")
                turnNeedle(g, g.fineAim == 0 ? -COARSE_STEP : -FINE_STEP);
            else if (isKey(g, 'f')) {
                g.fineAim = 1 - g.fineAim;
                g.aimModeMark = g.fineAim == 0 ? "C" : "F";
                showAimMode(g);
            } else
                continue;
            redraw = true;
        }
    }
}

void askPuttFeet(GameState& g) {
    con::fillBox(0, 74, 51, 119, 0);  // the ring and the needle
    clearTitleRow(g);
    // The range in the prompt is advice only: every non-zero number is played as typed.
    g.shotPower = con::inputNumber("FEET (.1 to 33) (0 to escape) ");
    if (g.shotPower != 0) g.shotLength = puttRoll(g.shotPower);
}

float puttRoll(float feet) { return feet / 100 * PUTT_PIXELS_PER_100_FEET; }

void puttMenu(GameState& g) {
    showMessage(g, "<H>elp  <C>ard  <R>e-Direct");
    for (;;) {
        pollUntilKey(g);  // no flush here: keys typed ahead still count
        if (isKey(g, 'r')) return;
        handleOverlayKey(g);
    }
}

PuttOutcome playPutt(GameState& g) {
    scatterDirection(g);  // the needle is already erased: a deviation shows only in the track
    landingPoint(g);
    g.shotX = std::floor(g.shotX);
    g.shotY = std::floor(g.shotY);
    drawPuttTrack(g, g.ballX, g.ballY, g.shotX, g.shotY);
    measureFeetToPin(g);  // from where the putt started: that decides a concession
    countStroke(g);
    if (g.distanceToPin < CONCEDE_LIMIT) {
        g.shotX = g.pinX;
        g.shotY = g.pinY;
    }
    g.ballX = g.shotX;
    g.ballY = g.shotY;
    g.shotPower = 0;
    if (g.shotX == g.pinX && g.shotY == g.pinY) {
        playHoleSweep();
        classifyHole(g);
        return PuttOutcome::Holed;
    }
    // Exactly nine: a count pushed past nine by penalties on the fairway putts on until holed.
    if (g.holeStrokes == MAX_HOLE_STROKES) {
        con::beep();
        showMessage(g, " **Default Score **  9-Strokes");
        con::pause(MESSAGE_PAUSE);
        return PuttOutcome::DefaultScore;
    }
    clearMessageLine(g);
    return PuttOutcome::PlayOn;
}

}  // namespace glen
