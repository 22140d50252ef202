#include "shot/shot.h"

#include "platform/not_built.h"

namespace glen {

Phase playShot(GameState&) { notBuilt("playShot"); }
Phase awaitGreen(GameState&) { notBuilt("awaitGreen"); }
void countStroke(GameState&) { notBuilt("countStroke"); }
void measureYardsToPin(GameState&) { notBuilt("measureYardsToPin"); }
void measureFeetToPin(GameState&) { notBuilt("measureFeetToPin"); }

}  // namespace glen
