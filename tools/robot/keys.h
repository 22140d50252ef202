// The keys a robot types to play a stroke, worked out from the game's state as the game's own
// menus read them: the club keys, the pointer keys that turn the aim to an angle, the power
// key, and a putt's pointer and feet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/game_state.h"

namespace robot {

// The keys that choose club `club` (0-16, the order of the club table) at the club prompt:
// W and a digit for the woods, I and a digit, P or S for the irons and wedges, P the putter.
std::vector<std::string> clubKeys(int club);

// The pointer keys that turn it from straight up towards `angle` (radians, screen coordinates)
// to the nearest degree: coarse steps of 8 degrees, then F and fine steps of 1, then Enter.
// Clockwise reaches up to pointing right, counter-clockwise the rest of the way round.
std::vector<std::string> pointerKeys(double angle);

// The angle the game's pointer shows after those keys, worked as the game works it.
float pointerAngle(const glen::GameState& g, const std::vector<std::string>& keys);

// The power key for `tenths` of a full swing: F for 10, else the digit.
std::string powerKey(int tenths);

// The feet the ball lies from the cup on the green (at least 0.1, as a putt must be).
double puttFeet(const glen::GameState& g);

// One putt: the pointer to the cup, then those feet typed to one decimal and Enter.
std::vector<std::string> puttKeys(const glen::GameState& g);

// A typed answer: its characters, then Enter.
std::vector<std::string> typedLine(std::string_view text);

}  // namespace robot
