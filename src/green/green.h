// The green close-up, putting, and the green panel: what other parts share.
#pragma once

#include "state/game_state.h"

namespace glen {

constexpr float PUTT_PIXELS_PER_100_FEET = 198.855f;
// A putt is given (holed, any length and direction) when measureFeetToPin's distance at its
// start is below this: the panel shows 0 or 1 foot.
constexpr int CONCEDE_LIMIT = 2;

void drawGreenView(GameState& g);
void markBallOnGreen(float x, float y);
void drawPuttTrack(GameState& g, float x1, float y1, float x2, float y2);

void aimOnGreen(GameState& g);
void askPuttFeet(GameState& g);
void puttMenu(GameState& g);
enum class PuttOutcome { Holed, DefaultScore, PlayOn };
PuttOutcome playPutt(GameState& g);

void showGreenPanel(GameState& g);
// The panel's FTP figure for measureFeetToPin's distance: 1.18 times it, floored (6 shows 7).
float shownFeet(int distanceToPin);
float puttRoll(float feet);  // close-up pixels a putt of these feet rolls along its aim

// For a ball `pixels` from the hole on the close-up: the figure the panel shows and the feet
// that roll the ball exactly into the hole. The two differ (a foot typed rolls less than a
// foot shown), so a player needs their ratio as a rule of thumb.
struct PuttAdvice {
    float shown;
    float needed;
};
PuttAdvice puttAdvice(float pixels);

}  // namespace glen
