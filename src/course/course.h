// The course file and the hole pictures: what other parts share.
#pragma once

#include <string>

#include "platform/console.h"
#include "state/game_state.h"

namespace glen {

// Where the hole pictures load: each bank from its fifth row on, as rows 0-7 are the title row.
constexpr int EVEN_ROWS_OFFSET = 320;                   // the ".u" file: rows 8, 10, ... 198
constexpr int ODD_ROWS_OFFSET = con::BANK_BYTES + 320;  // the ".l" file: rows 9, 11, ... 199

// From the course row of currentHole: the ball on its tee, its pin, length and par.
void readHoleValues(GameState& g);
// The data-drive file name of a hole picture: "a:LAKES.u9" (even rows) or "a:LAKES.l9".
std::string pictureName(const GameState& g, bool evenRows);

}  // namespace glen
