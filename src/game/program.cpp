/*
 * runGame ignores its GameState and passes its name to notBuilt.
 */
#include "game/round.h"

#include "platform/not_built.h"

namespace glen {

void runGame(GameState&) { notBuilt("runGame"); }

}  // namespace glen
