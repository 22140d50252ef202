/*
 * Holds the place of numberText: calling it throws std::logic_error.
 */
#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

std::string numberText(float) { notBuilt("numberText"); }

}  // namespace con
