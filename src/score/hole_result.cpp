#include "score/score.h"

#include "platform/not_built.h"

namespace glen {

void classifyHole(GameState&) { notBuilt("classifyHole"); }
void playHoleSweep() { notBuilt("playHoleSweep"); }
void clearResultColumn() { notBuilt("clearResultColumn"); }
Phase finishHole(GameState&) { notBuilt("finishHole"); }

}  // namespace glen
