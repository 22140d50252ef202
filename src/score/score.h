// The result of a hole and the score card.
#pragma once

#include "state/game_state.h"

namespace glen {

void classifyHole(GameState& g);
void playHoleSweep();
void clearResultColumn();
void showScoreCard(GameState& g);

}  // namespace glen
