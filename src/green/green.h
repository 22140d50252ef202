// The green close-up, putting, and the green panel: what other parts share.
#pragma once

#include "state/game_state.h"

namespace glen {

constexpr float PUTT_PIXELS_PER_100_FEET = 198.855f;
constexpr int CONCEDE_LIMIT = 2;  // a putt from less than this many feet is holed

void drawGreenView(GameState& g);
void markBallOnGreen(float x, float y);
void drawPuttTrack(GameState& g, float x1, float y1, float x2, float y2);

void aimOnGreen(GameState& g);
void askPuttFeet(GameState& g);
void puttMenu(GameState& g);
enum class PuttOutcome { Holed, DefaultScore, PlayOn };
PuttOutcome playPutt(GameState& g);

void showGreenPanel(GameState& g);

}  // namespace glen
