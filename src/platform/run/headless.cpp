#include "platform/run/headless.h"

namespace con {

std::string HeadlessBackend::takeKey() {
    if (typedAhead.empty()) return "";
    std::string key = typedAhead.front();
    typedAhead.pop_front();
    return key;
}

}  // namespace con
