#include "setup/setup.h"

#include "platform/not_built.h"

namespace glen {

Phase aimStroke(GameState&) { notBuilt("aimStroke"); }
void drawPointer(GameState&, int, int) { notBuilt("drawPointer"); }
void eraseNeedle(GameState&, int, int) { notBuilt("eraseNeedle"); }
void showAimMode(GameState&) { notBuilt("showAimMode"); }

}  // namespace glen
