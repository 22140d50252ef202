/*
 * Each function here only passes its own name to notBuilt, ignoring the GameState.
 */
#include "game/round.h"

#include "platform/not_built.h"

namespace glen {

void showTitleAndPalette(GameState&) { notBuilt("showTitleAndPalette"); }
void runStartUp(GameState&) { notBuilt("runStartUp"); }
void askHandicap(GameState&) { notBuilt("askHandicap"); }

}  // namespace glen
