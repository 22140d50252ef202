// The end of a hole and the score card.
#pragma once

#include "game/game_state.h"
#include "game/phase.h"

namespace glen {

void classifyHole(GameState& g);
void playHoleSweep();
void clearResultColumn();
Phase finishHole(GameState& g);  // HoleAdvance, on A

void showScoreCard(GameState& g);

// Tells the console's table of rounds where the round stands: at its summary (finished) or
// stored to be continued.
void reportRound(const GameState& g, bool finished);

}  // namespace glen
