#include "shot/shot.h"

#include "platform/not_built.h"

namespace glen {

HandicapClass handicapClass(float) { notBuilt("handicapClass"); }
int clockSeconds() { notBuilt("clockSeconds"); }
float handicapFactor(HandicapClass, int) { notBuilt("handicapFactor"); }
float directionDeviation(HandicapClass, int) { notBuilt("directionDeviation"); }
void scaleByHandicap(GameState&) { notBuilt("scaleByHandicap"); }
void scatterDirection(GameState&) { notBuilt("scatterDirection"); }
void landingPoint(GameState&) { notBuilt("landingPoint"); }

}  // namespace glen
