/*
 * Three drawing calls that ignore the game state and only pass their names to notBuilt.
 */
#include "setup/setup.h"

#include "platform/not_built.h"

namespace glen {

void drawCommandBar(GameState&) { notBuilt("drawCommandBar"); }
void showOverlay(GameState&) { notBuilt("showOverlay"); }
void restoreHoleScreen(GameState&) { notBuilt("restoreHoleScreen"); }

}  // namespace glen
