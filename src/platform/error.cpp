/*
 * The error's base gets an empty text before notBuilt is called; errorName only makes that call.
 */
#include "platform/error.h"

#include "platform/not_built.h"

namespace con {

ConsoleError::ConsoleError(int, const std::string&) : std::runtime_error("") { notBuilt("ConsoleError::ConsoleError"); }
std::string errorName(int) { notBuilt("errorName"); }

}  // namespace con
