// The club table with its file, and the saved game: what other parts share.
#pragma once

#include "state/game_state.h"

namespace glen {

void saveClubTable(GameState& g);
void showClubValues(GameState& g);
void offerSaveAndQuit(GameState& g);  // returns when the player does not quit

}  // namespace glen
