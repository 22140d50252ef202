// The club table with its file, and the saved game.
#pragma once

#include "state/game_state.h"

namespace glen {

void loadClubTable(GameState& g);
void saveClubTable(GameState& g);
void showClubValues(GameState& g);

void offerSaveAndQuit(GameState& g);  // returns when the player does not quit
void writeSavedGame(GameState& g);
void restoreSavedGame(GameState& g);

}  // namespace glen
