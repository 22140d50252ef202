// What only the program's driver calls: the green phase.
#pragma once

#include "state/game_state.h"
#include "state/phase.h"

namespace glen {

Phase playGreen(GameState& g);  // HoleEnd

}  // namespace glen
