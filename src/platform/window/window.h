// The SDL window backend.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace con {

struct WindowOptions {
    // In desktop pixels, reduced to fit the desktop: 960x720 is the 4:3 picture at 3x320x240.
    int width = 960, height = 720;
    bool fullscreen = false;
    bool integerScaling = false;
    bool mute = false;
    // The window's title: what is on each drive ("Glenbrassie - A: GLENLINK ..."); "": the name.
    std::string title;
    // Where F12 saves screenshots (made when the first is saved); "": the player's pictures.
    std::string screenshotFolder;
    // Told, as the window closes, its size out of full screen and whether it was full screen.
    std::function<void(int width, int height, bool fullscreen)> closing;
};

// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options);

}  // namespace con
