/*
 * Entering a scope, leaving it and asking for the current console each only pass a name to
 * notBuilt.
 */
#include "platform/backend.h"

#include "platform/not_built.h"

namespace con {

ConsoleScope::ConsoleScope(Console&) { notBuilt("ConsoleScope::ConsoleScope"); }
ConsoleScope::~ConsoleScope() { notBuilt("ConsoleScope::~ConsoleScope"); }
Console& currentConsole() { notBuilt("currentConsole"); }

}  // namespace con
