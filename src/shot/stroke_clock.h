// The clock's figures of the last stroke as the shot model used them: the second and factor of
// its length, the second and turn of its direction. Kept beside the game's state (not in it, so
// that saved games and snapshots stay as they are) for the companion's word on a spoiled stroke.
#pragma once

#include "state/game_state.h"

namespace glen {

struct StrokeClock {
    const GameState* game = nullptr;  // whose stroke; none yet
    float hole = 0;                   // the hole and its strokes before this one
    float strokesBefore = 0;
    int factorSecond = -1;  // -1: no length factor (a putt)
    float factor = 1;
    int scatterSecond = -1;
    float deviation = 0;  // radians; negative turns counter-clockwise on the screen
};

// The one record, written by scaleByHandicap and scatterDirection.
StrokeClock& strokeClock();

// The stroke's record: made fresh when `fresh` (a full stroke begins) or when it belongs to
// another stroke (a putt, which only turns).
StrokeClock& strokeClockFor(const GameState& g, bool fresh);

}  // namespace glen
