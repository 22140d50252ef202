// The Win32 window backend, linked into the Windows program.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/run/window_options.h"

namespace con {

// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> makeWin32Window(const WindowOptions& options);

}  // namespace con
