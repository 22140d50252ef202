// How a pixel is found in the frame buffer: the one definition, used by printing, drawing,
// rendering and snapshots, and by the tools, tests and benchmarks that read a frame back.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "platform/backend.h"

namespace con::pixels {

// Where pixel row y starts: even rows in the first bank, odd rows in the second.
constexpr int rowOffset(int y) { return (y & 1) * BANK_BYTES + (y >> 1) * 80; }

// Four pixels a byte, the leftmost in the top two bits.
constexpr int byteOffset(int x, int y) { return rowOffset(y) + (x >> 2); }
constexpr int bitShift(int x) { return 6 - 2 * (x & 3); }

constexpr bool onScreen(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

// The colour 0-3 of an on-screen pixel of a frame: the screen's, one kept aside, or the bytes
// of a .fb snapshot.
inline int pixelOf(std::span<const std::uint8_t> frame, int x, int y) {
    return (frame[static_cast<std::size_t>(byteOffset(x, y))] >> bitShift(x)) & 3;
}

inline int get(const ScreenState& s, int x, int y) {
    return (s.frame[byteOffset(x, y)] >> bitShift(x)) & 3;
}

// x, y must be on the screen. The version grows only when the byte really changes, so
// redrawing the same picture does not make the window redraw.
inline void put(ScreenState& s, int x, int y, int color) {
    std::uint8_t& byte = s.frame[byteOffset(x, y)];
    const int shift = bitShift(x);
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
