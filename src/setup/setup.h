// Before a stroke: club, aim, power, and the lower panel's command bar: what other parts share.
#pragma once

#include "state/game_state.h"

namespace glen {

void showClubTypeMenu();
void showWoodMenu();
void showIronMenu();
void drawFlagMarker(GameState& g);
void showSelectedClub(GameState& g);

void drawPointer(GameState& g, int cx, int cy);
void eraseNeedle(GameState& g, int cx, int cy);
void showAimMode(GameState& g);

// The underlines of the power menu's keys, cleared to colour 0.
void erasePowerUnderlines();

void drawCommandBar(GameState& g);
void prepareFairwayPanel(GameState& g);
void showFairwayPanel(GameState& g);

}  // namespace glen
