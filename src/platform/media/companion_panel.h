// The companion in a window: where it stands beside the 4:3 picture, and its keys, lines and
// score drawn in the console's own font, with the keys' boxes for the mouse. No SDL.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/media/picture_layout.h"

namespace con::media {

// The window's output split between the picture and the companion: the companion takes the
// room the 4:3 picture leaves (beside it in a wide window, below it in a tall one), and at least
// a quarter of the window.
struct CompanionSplit {
    Rect picture;  // the area the picture is laid out in
    Rect panel;    // empty when the companion is hidden
};
CompanionSplit splitForCompanion(int outputWidth, int outputHeight, bool shown);

struct PanelKey {
    std::string key;  // its key-script name: "Enter", "W", ","
    Rect box;         // in the panel's pixels
};

struct CompanionPanel {
    RgbImage image;
    std::vector<PanelKey> keys;
};

// The panel for what the companion says (its JSON; anything unreadable draws an empty panel).
CompanionPanel drawCompanionPanel(const std::string& json, int width, int height);

// The key under a point of the panel, or nullptr.
const PanelKey* keyAt(const CompanionPanel& panel, int x, int y);

// The console's key text for a key-script name ("Enter" is "\r"); "" for none.
std::string keyTextOfName(const std::string& name);

}  // namespace con::media
