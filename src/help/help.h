// The help screen, the one error routine and the quit question.
#pragma once

#include "state/game_state.h"

namespace glen {

void showHelp(GameState& g);
[[noreturn]] void reportError(GameState& g, int errorNumber);
void confirmQuit(GameState& g);  // returns only when the player does not quit

// Ends the program: unwinds to main with exit status 0.
[[noreturn]] void endProgram();

}  // namespace glen
