/*
 * Passes each sound or pause request to notBuilt by name.
 */
#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

void beep() { notBuilt("beep"); }
void tone(float, float) { notBuilt("tone"); }
void pause(int) { notBuilt("pause"); }

}  // namespace con
