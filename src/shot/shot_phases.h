// What only the program's driver calls: the stroke and the arrival on the green.
#pragma once

#include "state/game_state.h"
#include "state/phase.h"

namespace glen {

Phase playShot(GameState& g);    // HoleEnd, GreenArrival or StrokeStart
Phase awaitGreen(GameState& g);  // the "On the GREEN " wait; Green on Space

}  // namespace glen
