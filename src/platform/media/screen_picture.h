// What the window and the browser share in showing the console: the picture of the screen,
// made again only when it changed, how long a poll that finds no key waits, and the beep.
#pragma once

#include <cstdint>

#include "platform/media/render.h"
#include "platform/screen_state.h"

namespace con::media {

// The longest wait of a poll that finds no key: a key or an event ends it at once, so this
// only bounds how late a drawing made between polls (the flag marker) can show; 20 wakes a
// second cost next to nothing.
constexpr int IDLE_WAIT_MS = 50;
// The console's beep.
constexpr float BEEP_HZ = 800;
constexpr double BEEP_SECONDS = 0.25;

// The screen as a live device shows it, with the blinking cursor of line input.
class ScreenPicture {
public:
    // Renders the screen into `image` when it changed since the last rendering, or the text
    // cursor went on or off, or moved while lit; false, with `image` untouched, when nothing
    // did. `milliseconds` times the blink, from any fixed start.
    bool update(const ScreenState& screen, std::int64_t milliseconds, RgbImage& image);
    // The same on the steady clock.
    bool update(const ScreenState& screen, RgbImage& image);

private:
    std::uint64_t version_ = 0;
    bool haveVersion_ = false;
    // The text cursor as last rendered: lit or not, and its cell.
    bool cursorLit_ = false;
    int cursorRow_ = 0, cursorColumn_ = 0;
};

}  // namespace con::media
