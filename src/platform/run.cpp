/*
 * Holds the place of runProgram, which throws std::logic_error instead of returning.
 */
#include "platform/run.h"

#include "platform/not_built.h"

namespace con {

int runProgram(const Program&, const std::vector<std::string>&) { notBuilt("runProgram"); }

}  // namespace con
