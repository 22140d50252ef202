#include "shot/shot.h"

#include "platform/not_built.h"

namespace glen {

void readLie(GameState&) { notBuilt("readLie"); }
Lie classifyLie(float) { notBuilt("classifyLie"); }
Lie classifyLie(GameState&) { notBuilt("classifyLie"); }
void chargePenalty(GameState&) { notBuilt("chargePenalty"); }

}  // namespace glen
