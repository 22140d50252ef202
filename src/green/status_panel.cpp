/*
 * Each function here hands its own name to notBuilt and leaves the GameState untouched.
 */
#include "green/green.h"

#include "platform/not_built.h"

namespace glen {

void prepareFairwayPanel(GameState&) { notBuilt("prepareFairwayPanel"); }
void showFairwayPanel(GameState&) { notBuilt("showFairwayPanel"); }
void showGreenPanel(GameState&) { notBuilt("showGreenPanel"); }

}  // namespace glen
