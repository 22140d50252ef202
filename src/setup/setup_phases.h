// What only the program's driver calls: the phases before a stroke.
#pragma once

#include "state/game_state.h"
#include "state/phase.h"

namespace glen {

Phase chooseClub(GameState& g);   // Aiming, or StrokeRestart on R
Phase aimStroke(GameState& g);    // Power, or StrokeRestart on R
Phase choosePower(GameState& g);  // Stroke, or StrokeRestart on R

}  // namespace glen
