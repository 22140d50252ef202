// The result of a hole and the score card.
#pragma once

#include "state/game_state.h"

namespace glen {

void classifyHole(GameState& g);
void playHoleSweep();
void clearResultColumn();
void showScoreCard(GameState& g);

// Tells the console's table of rounds where the round stands: at its summary (finished) or
// stored to be continued.
void reportRound(const GameState& g, bool finished);

}  // namespace glen
