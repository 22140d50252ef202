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
    // Where F12 saves screenshots (made when the first is saved); "": the player's pictures.
    std::string screenshotFolder;
    // Told, as the window closes, its size out of full screen and whether it was full screen.
    std::function<void(int width, int height, bool fullscreen)> closing;
    // The companion beside the picture: shown at the start or not, what the game's companion
    // says of the screen (JSON), and told when the player shows or hides it.
    bool companion = true;
    std::function<std::string(const ScreenReading&)> companionSays;
    std::function<void(bool shown)> companionShown;
};

// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options);

}  // namespace con
