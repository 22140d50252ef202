// What a run asks of the window it opens: its size, full screen, scaling, sound, where its
// screenshots go, and whom to tell its size as it closes.
#pragma once

#include <functional>
#include <string>

#include "platform/console.h"

namespace con {

// The window's sides in desktop pixels. Larger is not drawn into: SDL's renderers fail beyond
// 32767 pixels, and the window's surface alone would take gigabytes.
constexpr int MIN_WINDOW_WIDTH = 320, MIN_WINDOW_HEIGHT = 240, MAX_WINDOW_SIDE = 16384;

struct WindowOptions {
    // In desktop pixels, reduced to fit the desktop: 960x720 is the 4:3 picture at 3x320x240.
    int width = 960, height = 720;
    bool fullscreen = false;
    bool integerScaling = false;
    bool mute = false;
    // Where F12 saves screenshots (made when the first is saved); "": none are saved.
    std::string screenshotFolder;
    // The window's title: what is on each drive ("Glenbrassie - A: GLENLINK ..."); "": the name.
    std::string title;
    // Told, as the window closes, its size out of full screen and whether it was full screen.
    std::function<void(int width, int height, bool fullscreen)> closing;
    // The companion beside the picture: shown at the start or not, what the game's companion
    // says of the screen (JSON), and told when the player shows or hides it.
    bool companion = true;
    std::function<std::string(const ScreenReading&)> companionSays;
    std::function<void(bool shown)> companionShown;
};

}  // namespace con
