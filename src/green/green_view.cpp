#include "green/green.h"

#include "platform/not_built.h"

namespace glen {

void drawGreenView(GameState&) { notBuilt("drawGreenView"); }
void toGreenView(GameState&) { notBuilt("toGreenView"); }
void markBallOnGreen(float, float) { notBuilt("markBallOnGreen"); }
void drawPuttTrack(GameState&, float, float, float, float) { notBuilt("drawPuttTrack"); }

}  // namespace glen
