/*
 * Answers a request for a window by calling notBuilt, ignoring the options.
 */
#include "platform/window.h"

#include "platform/not_built.h"

namespace con {

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions&) { notBuilt("makeWindowBackend"); }

}  // namespace con
