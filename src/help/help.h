// The help screen and the quit question.
#pragma once

#include "state/game_state.h"

namespace glen {

// The error routine and the farewell hold their messages longer than the game's MESSAGE_PAUSE.
constexpr int ERROR_PAUSE = 4000;

void showHelp(GameState& g);
void confirmQuit(GameState& g);  // returns only when the player does not quit

// Ends the program: unwinds to main with exit status 0.
[[noreturn]] void endProgram();

}  // namespace glen
