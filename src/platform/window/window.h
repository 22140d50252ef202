// The SDL window backend.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/run/window_options.h"

namespace con {

// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options);

}  // namespace con
