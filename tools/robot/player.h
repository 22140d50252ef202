// A player that reads the screen and the game's state, for whole rounds of the game: the
// benchmark's round, the soak and the file-fault tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_state.h"

namespace robot {

// A steady player that reads the screen and the game's state: the start-up answers of a key
// script, then for every stroke the club whose yards come nearest the pin (a part swing of the
// pitching wedge when every club is too long), the pointer turned to the pin and the power;
// putts of the feet to the cup, A after each hole, and at the round's summary Esc and a yes.
// A screen it does not know stops it: nextKey gives "" and `lost` says what it saw.
class Player {
public:
    Player(glen::GameState& g, std::string_view startUpScript);
    std::string nextKey();
    // Forget the plan and look at the screen afresh at the next key.
    void reset() {
        queue_.clear();
        next_ = 0;
        lost.clear();
    }
    long keys = 0;     // keys typed so far
    long strokes = 0;  // club and putter strokes planned
    std::string lost;

private:
    void plan();
    void type(const std::vector<std::string>& more);
    glen::GameState& g_;
    std::vector<std::string> queue_;
    std::size_t next_ = 0;
};

// The start-up answers for the robot: no to the palette, drive A, handicap 1, a new round
// of holes 1 to `lastHole` for the player ROBOT.
std::string startUpKeys(int lastHole);

}  // namespace robot
