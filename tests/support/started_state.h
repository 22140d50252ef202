// A game state as the start-up dialogue leaves it, for tests of single phases.
#pragma once

#include "program/round.h"
#include "state/game_state.h"

namespace harness {

// The state as the start-up dialogue leaves it, with the MINI course's clubs.
inline glen::GameState startedState() {
    glen::GameState g;
    glen::setSharedTexts(g);
    g.handicap = 10;
    g.playerName = "Ann";
    g.clubYards = {250, 230, 215, 200, 190, 190, 180, 170, 160,
                   150, 140, 130, 120, 110, 100, 80,  30};
    g.currentHole = 1;
    g.holeLabel = "1";
    return g;
}

}  // namespace harness
