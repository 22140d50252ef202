#include "score/score.h"

#include "platform/not_built.h"

namespace glen {

void showScoreCard(GameState&) { notBuilt("showScoreCard"); }

}  // namespace glen
