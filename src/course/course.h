#pragma once

#include "game/game_state.h"

namespace glen {

void loadCourse(GameState& g);
void setUpHole(GameState& g);
// From the course row of currentHole: the ball on its tee, its pin, length and par.
void readHoleValues(GameState& g);

// The data-drive file name of a hole picture: "a:LAKES.u9" (even rows) or "a:LAKES.l9".
std::string pictureName(const GameState& g, bool evenRows);

}  // namespace glen
