// The lie of the ball: the frame-buffer byte under the landing point, and the penalty for the
// hazard colour.
#include <cmath>

#include "platform/console.h"
#include "setup/setup.h"
#include "shot/shot.h"
#include "state/screen.h"

namespace glen {

namespace {

constexpr int HAZARD_COLOR = 2;
// [mend: off-the-picture-is-out-of-bounds]
// Ground beyond the picture's edge reads as a byte of four hazard-coloured pixels: a ball
// played off the hole is out of bounds and costs a stroke, wherever it went off.
constexpr int OUT_OF_BOUNDS_BYTE = 0xAA;

bool onPicture(float x, float y) {
    return x >= 0 && x <= con::SCREEN_WIDTH - 1 && y >= 0 && y <= con::SCREEN_HEIGHT - 1;
}

}  // namespace

void readLie(GameState& g) {
    // Off the picture the row formula would name bytes of other rows, the spare bank tails
    // or memory outside the frame buffer; none of them is the ground where the ball lies.
    if (!onPicture(g.shotX, g.shotY)) {
        g.lieByte = OUT_OF_BOUNDS_BYTE;
        return;
    }
    bool evenRow = std::floor(g.shotY / 2.0f) == g.shotY / 2.0f;
    float base = evenRow ? 40.0f * g.shotY : 40.0f * g.shotY + 8152.0f;
    int offset = roundToInteger(base) + static_cast<int>(std::floor(g.shotX / 4.0f));
    g.lieByte = con::videoByte(offset);
}

Lie classifyLie(float lieByte) {
    int b = static_cast<int>(lieByte);
    if (b == 0) return Lie::Clear;
    // The three leftmost pixels of the group of four; the rightmost one is never examined.
    for (int shift : {6, 4, 2}) {
        if (((b >> shift) & 3) == HAZARD_COLOR) return Lie::Hazard;
    }
    // Alternating colours 0 and 3, as a horizontal stretch of a dotted path leaves them.
    if (b == 0x33 || b == 0xCC) return Lie::Hazard;
    return Lie::Clear;
}

Lie classifyLie(GameState& g) {
    Lie lie = classifyLie(g.lieByte);
    if (lie == Lie::Hazard) chargePenalty(g);
    return lie;
}

void chargePenalty(GameState& g) {
    printAt(PROMPT_ROW_1, 2, " **** PENALTY ***** ", con::Ending::Newline);
    printAt(PROMPT_ROW_2, 2, "   1-Stroke Added   ", con::Ending::Newline);
    erasePowerUnderlines();
    con::tone(130, 4);
    con::tone(0, 2);
    con::tone(50, 20);
    clearPromptRows();
    countStroke(g);
    g.penaltyTaken = 1;
}

}  // namespace glen
