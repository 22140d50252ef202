// The screens that H, C and V show over the hole screen, and the way back to the hole.
#pragma once

#include "state/game_state.h"

namespace glen {

// Shows the screen overlayScreen names over the hole screen, then brings the hole screen back
// byte for byte.
void showOverlay(GameState& g);
void restoreHoleScreen(GameState& g);
// H, C or V: sets overlayScreen, shows the overlay and brings the screen back; true if it was one.
bool handleOverlayKey(GameState& g);

}  // namespace glen
