#include "game/game_state.h"

#include "platform/not_built.h"

namespace glen {

std::string trimmedNumberText(float) { notBuilt("trimmedNumberText"); }
HoleRecord& holeRow(GameState&, float) { notBuilt("holeRow"); }
CardRow& cardRow(GameState&, float) { notBuilt("cardRow"); }
int roundToInteger(float) { notBuilt("roundToInteger"); }
std::string stateJson(const GameState&) { notBuilt("stateJson"); }

}  // namespace glen
