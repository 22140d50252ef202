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

}  // namespace glen
