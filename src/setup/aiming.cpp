// The direction pointer: a ring with a needle in the centre box, turned in coarse or fine steps.
#include "overlay/overlay.h"
#include "platform/console.h"
#include "setup/setup.h"
#include "setup/setup_phases.h"
#include "state/screen.h"

namespace glen {

void showAimMode(GameState& g) { printAt(1, 40, g.aimModeMark); }

void drawPointer(GameState& g, int cx, int cy) {
    // Keep the angle inside (-2*PI, 0) so the needle is always drawn as a negative angle.
    // A step past zero snaps to pointing right and drops its overshoot.
    if (g.aimAngle >= 0) {
        g.aimAngle = -0.001f - g.PI * 2.0f + 0.0011f;
    } else if (g.aimAngle <= -(g.PI * 2.0f)) {
        g.aimAngle = g.PI * 2.0f + g.aimAngle;
    }
    g.pointerEndAngle = g.aimAngle;
    con::drawArc(cx, cy, POINTER_RING_RADIUS, 3, 0, g.PI * 2.0f);
    con::drawArc(cx, cy, POINTER_NEEDLE_RADIUS, 1, g.aimAngle, g.pointerEndAngle);
}

void eraseNeedle(GameState& g, int cx, int cy) {
    con::drawArc(cx, cy, POINTER_NEEDLE_RADIUS, 0, g.aimAngle, g.pointerEndAngle);
}

namespace {

// The direction figure at row 1, column 20: straight up 90, right 180 (or -180 just after the
// snap), left 0, every clockwise coarse step 8 more.
void showAimDegrees(GameState& g) {
    g.aimDegrees = roundToInteger((g.PI * 2.0f + g.aimAngle) / DEGREE - 180.0f);
    printAt(1, 20, "    ");
    con::moveCursor(1, 20);
    con::printNumber(static_cast<float>(g.aimDegrees), con::Ending::Newline);
}

}  // namespace

Phase aimStroke(GameState& g) {
    printAt(PROMPT_ROW_1, 2, "Set Direction...", con::Ending::Newline);
    printAt(PROMPT_ROW_2, 2, "then press <Enter>", con::Ending::Newline);
    g.aimAngle = -(g.PI * 0.5f);
    g.pointerEndAngle = g.aimAngle;
    g.fineAim = 0;
    g.aimModeMark = "C";
    showAimMode(g);

    for (;;) {
        drawPointer(g, FAIRWAY_POINTER_X, FAIRWAY_POINTER_Y);
        showAimDegrees(g);
        // Wait for a key and drop the rest, so a held key turns the needle one step a drawing.
        for (;;) {
            pollUntilKey(g);
            con::flushKeyboard();
            const std::string& k = g.keyPressed;
            if (k == con::KEY_ENTER) {
                printAt(1, 20, "    ");
                clearPromptRows();
                g.aimModeMark = " ";
                showAimMode(g);
                return Phase::Power;
            }
            if (handleOverlayKey(g)) continue;
            if (isKey(g, 'r')) {
                clearLowerPromptRows();
                return Phase::StrokeRestart;
            }
            // "<" and ">" always turn by the coarse step; "." and "," by the current mode's.
            bool clockwise = k == "<" || k == ".";
            bool counter = k == ">" || k == ",";
            if (clockwise || counter) {
                bool fineStep = g.fineAim == 1 && (k == "." || k == ",");
                eraseNeedle(g, FAIRWAY_POINTER_X, FAIRWAY_POINTER_Y);
                float step = fineStep ? FINE_STEP : COARSE_STEP;
                g.aimAngle = clockwise ? step + g.aimAngle : g.aimAngle - step;
                break;  // drawPointer sets the end angle with the normalised one
            }
            if (isKey(g, 'f')) {
                g.fineAim = g.fineAim == 0 ? 1 : 0;
                g.aimModeMark = g.fineAim == 1 ? "F" : "C";
                showAimMode(g);
                break;
            }
        }
    }
}

}  // namespace glen
