#include "green/green.h"

#include "platform/not_built.h"

namespace glen {

Phase playGreen(GameState&) { notBuilt("playGreen"); }
void aimOnGreen(GameState&) { notBuilt("aimOnGreen"); }
void askPuttFeet(GameState&) { notBuilt("askPuttFeet"); }
void puttMenu(GameState&) { notBuilt("puttMenu"); }
PuttOutcome playPutt(GameState&) { notBuilt("playPutt"); }

}  // namespace glen
