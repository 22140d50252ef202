#include "help/help.h"

#include "platform/not_built.h"

namespace glen {

void showHelp(GameState&) { notBuilt("showHelp"); }

}  // namespace glen
