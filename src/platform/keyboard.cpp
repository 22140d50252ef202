/*
 * Each keyboard call passes its own name to notBuilt and reads no input itself.
 */
#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

std::string pollKey() { notBuilt("pollKey"); }
void flushKeyboard() { notBuilt("flushKeyboard"); }
std::string inputLine(std::string_view) { notBuilt("inputLine"); }
float inputNumber(std::string_view) { notBuilt("inputNumber"); }

}  // namespace con
