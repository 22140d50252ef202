// The files a player or a course maker brings, read by the game's own readers without a round,
// so that a file the game cannot read is refused before it is kept.
#pragma once

#include <string>

#include "state/game_state.h"

namespace glen {

enum class GameFile : int {
    ClubTable = 0,  // distance.clb in the game's own folder
    Course = 1,     // COURSE.DAT on drive A, with both pictures of every hole
    SavedGame = 2,  // CONTINUE.GME on drive A, read against the course there
    Snapshot = 3,   // hold.dat in the game's own folder
};

// Reads `file` as a round would, on the current console; "" when the game can read it, else
// the reason ("error 13: type mismatch (distance.clb: ...)"). The console's screen is drawn on.
std::string checkGameFile(GameState& g, GameFile file);

}  // namespace glen
