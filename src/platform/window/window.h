// The SDL window backend.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace con {

struct WindowOptions {
    int scale = 3;  // 960x720 for the 4:3 picture
    bool fullscreen = false;
    bool integerScaling = false;
    bool mute = false;
    std::string screenshotFolder = ".";
};

// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options);

}  // namespace con
