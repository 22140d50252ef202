// What only the program's driver calls: the course read at the start-up, the hole set up.
#pragma once

#include "state/game_state.h"

namespace glen {

void loadCourse(GameState& g);
void setUpHole(GameState& g);

}  // namespace glen
