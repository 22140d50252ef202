/*
 * Both clock readings only pass their own name to notBuilt.
 */
#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

std::string readDateText() { notBuilt("readDateText"); }
std::string readTimeText() { notBuilt("readTimeText"); }

}  // namespace con
