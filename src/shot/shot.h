// A full stroke: the shot model, the flight, the lie: what other parts share.
#pragma once

#include "state/game_state.h"

namespace glen {

enum class Lie { Clear, Hazard };

int clockSeconds();  // the seconds of readTimeText()
float handicapFactor(HandicapClass c, int seconds);
float directionDeviation(HandicapClass c, int seconds);  // 0 where the stroke is not spoiled
void scaleByHandicap(GameState& g);
void scatterDirection(GameState& g);
void landingPoint(GameState& g);

void countStroke(GameState& g);
void measureYardsToPin(GameState& g);
void measureFeetToPin(GameState& g);
int feetFromPixels(float pixels);  // what measureFeetToPin stores for a close-up distance
// Where the stroke left the ball, in close-up pixels: greenBallX and greenBallY.
void toGreenView(GameState& g);

void readLie(GameState& g);
Lie classifyLie(float lieByte);  // the rule alone
Lie classifyLie(GameState& g);   // the rule, and the penalty for a hazard
void chargePenalty(GameState& g);

}  // namespace glen
