// What only the program's driver calls: the club table and the saved game read at the
// start-up, and the saved game written by the error routine.
#pragma once

#include "state/game_state.h"

namespace glen {

void loadClubTable(GameState& g);
void restoreSavedGame(GameState& g);
void writeSavedGame(GameState& g);

}  // namespace glen
