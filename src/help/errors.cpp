/*
 * Three functions that only pass their names to notBuilt, ignoring their arguments.
 */
#include "help/help.h"

#include "platform/not_built.h"

namespace glen {

void reportError(GameState&, int) { notBuilt("reportError"); }
void confirmQuit(GameState&) { notBuilt("confirmQuit"); }
void endProgram() { notBuilt("endProgram"); }

}  // namespace glen
