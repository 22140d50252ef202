// Before a stroke: club, aim, power, and the command keys accepted meanwhile.
#pragma once

#include "state/game_state.h"
#include "state/phase.h"

namespace glen {

Phase chooseClub(GameState& g);  // Aiming, or StrokeRestart on R
void showClubTypeMenu();
void showWoodMenu();
void showIronMenu();
void drawFlagMarker(GameState& g);
void showSelectedClub(GameState& g);

Phase aimStroke(GameState& g);  // Power, or StrokeRestart on R
void drawPointer(GameState& g, int cx, int cy);
void eraseNeedle(GameState& g, int cx, int cy);
void showAimMode(GameState& g);

Phase choosePower(GameState& g);  // Stroke, or StrokeRestart on R

void drawCommandBar(GameState& g);
void showOverlay(GameState& g);
void restoreHoleScreen(GameState& g);

// Shared by the key loops of the set-up and of the green arrival.
bool isKey(const GameState& g, char lower);  // keyPressed is that letter in either case
// H, C or V: sets overlayScreen, shows the overlay and brings the screen back; true if it was one.
bool handleOverlayKey(GameState& g);

}  // namespace glen
