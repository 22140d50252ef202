// The power question: a tenth to full, one key, and the stroke is played at once.
#include "overlay/overlay.h"
#include "platform/console.h"
#include "setup/setup.h"
#include "setup/setup_phases.h"
#include "state/screen.h"

namespace glen {

Phase choosePower(GameState& g) {
    printAt(PROMPT_ROW_1, 2, "How Hard..?", con::Ending::Newline);
    printAt(PROMPT_ROW_2, 6, "1-9 or Full", con::Ending::Newline);
    con::drawLine(39, 152, 46, 152, 1);
    con::drawLine(55, 152, 62, 152, 1);
    con::drawLine(95, 152, 102, 152, 1);
    for (;;) {
        pollUntilKey(g);
        const std::string& k = g.keyPressed;
        if (k.size() == 1 && k[0] >= '1' && k[0] <= '9') {
            // The quotient is the single nearest to 0.1 ... 0.9, as the constants are.
            g.shotPower = static_cast<float>(k[0] - '0') / 10.0f;
            return Phase::Stroke;
        }
        if (isKey(g, 'f')) {
            g.shotPower = 1;
            return Phase::Stroke;
        }
        if (handleOverlayKey(g)) continue;
        if (isKey(g, 'r')) {
            clearLowerPromptRows();
            return Phase::StrokeRestart;
        }
    }
}

void erasePowerUnderlines() { con::drawLine(30, 152, 135, 152, 0); }

}  // namespace glen
