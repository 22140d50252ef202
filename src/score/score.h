// The end of a hole and the score card.
#pragma once

#include "state/game_state.h"
#include "state/phase.h"

namespace glen {

void classifyHole(GameState& g);
void playHoleSweep();
void clearResultColumn();
Phase finishHole(GameState& g);  // HoleAdvance, on A

void showScoreCard(GameState& g);

}  // namespace glen
