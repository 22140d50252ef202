/*
 * Every function here passes its own name to notBuilt and does nothing else; the three declared to
 * return a Phase have no return statement, so they depend on notBuilt not returning.
 */
#include "game/round.h"

#include "platform/not_built.h"

namespace glen {

void playRound(GameState&, Phase) { notBuilt("playRound"); }
Phase beginStroke(GameState&) { notBuilt("beginStroke"); }
Phase restartStroke(GameState&) { notBuilt("restartStroke"); }
Phase advanceHole(GameState&) { notBuilt("advanceHole"); }
void showRoundSummary(GameState&) { notBuilt("showRoundSummary"); }
void clearLowerPanel() { notBuilt("clearLowerPanel"); }
void clearPromptRows() { notBuilt("clearPromptRows"); }
void clearCentreBox() { notBuilt("clearCentreBox"); }
void clearLowerPromptRows() { notBuilt("clearLowerPromptRows"); }

}  // namespace glen
