// The companion in a window: where it stands beside the 4:3 picture, and its keys, lines and
// score drawn in the console's own font, with the keys' boxes for the mouse. No SDL.
#pragma once

#include <string>
#include <vector>

#include "platform/media/picture_layout.h"
#include "platform/media/render.h"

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

// The panel for what the companion says (its JSON; anything unreadable draws an empty panel),
// with a frame round key `focus` (a pad's focus; -1 for none).
CompanionPanel drawCompanionPanel(const std::string& json, int width, int height, int focus = -1);

// The key nearest key `from` in a direction (dx, dy: -1, 0 or 1), for a pad's focus; `from`
// when there is none that way, the first key when `from` is none.
int nearestKey(const CompanionPanel& panel, int from, int dx, int dy);

// The key under a point of the panel, or nullptr.
const PanelKey* keyAt(const CompanionPanel& panel, int x, int y);

// The console's key text for a key-script name ("Enter" is "\r"); "" for none.
std::string keyTextOfName(const std::string& name);

}  // namespace con::media
