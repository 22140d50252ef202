// The screen as a real device shows it: RGB pictures of the console's screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_state.h"

namespace con {

// The RGB colour of a graphics pixel value 0-3 or a text colour 0-15.
std::uint32_t graphicsRgb(const ScreenState& s, int pixel);
std::uint32_t textRgb(int color);

// The screen as shown: 320x200 (graphics) or 640x200 (text) pixels of 0xRRGGBB.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
void renderScreen(const ScreenState& screen, RgbImage& image);
// The text cursor of line input, drawn into a picture renderScreen made of the same screen:
// nothing unless screen.textCursor. A window draws it only while the blink is lit.
void drawTextCursor(const ScreenState& screen, RgbImage& image);
// Whether the blinking text cursor is lit at a time, in milliseconds from any fixed start.
bool textCursorLit(std::int64_t milliseconds);

}  // namespace con
