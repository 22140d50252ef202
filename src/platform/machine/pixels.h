// Pixel access to the frame buffer, shared by printing and drawing.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/backend.h"

namespace con::pixels {

// Where pixel row y starts: even rows in the first bank, odd rows in the second.
constexpr int rowOffset(int y) { return (y & 1) * BANK_BYTES + (y >> 1) * 80; }

constexpr bool onScreen(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

inline int get(const ScreenState& s, int x, int y) {
    return (s.frame[rowOffset(y) + (x >> 2)] >> (6 - 2 * (x & 3))) & 3;
}

// x, y must be on the screen. The version grows only when the byte really changes, so
// redrawing the same picture does not make the window redraw.
inline void put(ScreenState& s, int x, int y, int color) {
    std::uint8_t& byte = s.frame[rowOffset(y) + (x >> 2)];
    const int shift = 6 - 2 * (x & 3);
    const auto next = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((color & 3) << shift));
    if (next != byte) {
        byte = next;
        ++s.version;
    }
}

inline void plot(ScreenState& s, int x, int y, int color) {
    if (onScreen(x, y)) put(s, x, y, color);
}

// A screen position from a real: nearest integer, halves to even. Values far off the screen
// (and NaN) are pulled into a range where every later sum stays well inside int.
constexpr float POSITION_LIMIT = 1.0e6f;
inline int position(float v) {
    if (!(v > -POSITION_LIMIT)) return static_cast<int>(-POSITION_LIMIT);  // NaN too
    if (v > POSITION_LIMIT) return static_cast<int>(POSITION_LIMIT);
    return static_cast<int>(std::nearbyint(v));
}

inline ScreenState& screen() { return currentConsole().screen; }

}  // namespace con::pixels
