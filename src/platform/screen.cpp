/*
 * Defines the console's screen calls, text and graphics alike, as functions that ignore their
 * arguments and pass their own name to notBuilt; none of them touches any screen state itself.
 */
#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

void setTextMode() { notBuilt("setTextMode"); }
void setTextColors(int, int) { notBuilt("setTextColors"); }
void setGraphicsMode() { notBuilt("setGraphicsMode"); }
void setGraphicsColors(int, int) { notBuilt("setGraphicsColors"); }
void clearScreen() { notBuilt("clearScreen"); }
void moveCursor(int, int) { notBuilt("moveCursor"); }
void printText(std::string_view, Ending) { notBuilt("printText"); }
void tabTo(int) { notBuilt("tabTo"); }
void printNumber(float, Ending) { notBuilt("printNumber"); }
std::uint8_t videoByte(int) { notBuilt("videoByte"); }

}  // namespace con
