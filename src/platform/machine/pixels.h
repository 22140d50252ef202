// How a pixel is found in the frame buffer: the one definition, used by printing, drawing,
// rendering and snapshots, and by the tools, tests and benchmarks that read a frame back.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/console_state.h"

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

// A byte of four pixels of one colour.
constexpr std::uint8_t solidByte(int color) {
    return static_cast<std::uint8_t>((color & 3) * 0x55);
}

// Bit 6 - 2p set for each pixel p (0 the leftmost) of the byte that has the colour.
constexpr std::uint8_t colorMask(std::uint8_t byte, int color) {
    const unsigned x = static_cast<unsigned>(byte ^ solidByte(color));
    return static_cast<std::uint8_t>(~(x | (x >> 1)) & 0x55u);
}

// Pixels left..right of row y (all on the screen) set to the colour, whole bytes at a time. The
// version grows by the pixels that changed, exactly as put, pixel by pixel, would make it grow.
// Whether any changed.
inline bool fillRow(ScreenState& s, int y, int left, int right, int color) {
    std::uint8_t* row = s.frame.data() + rowOffset(y);
    const std::uint8_t solid = solidByte(color);
    unsigned changed = 0;
    auto apply = [&](std::uint8_t& byte, unsigned mask) {
        const auto next = static_cast<std::uint8_t>((byte & ~mask) | (solid & mask));
        const unsigned d = static_cast<unsigned>(byte ^ next);
        if (d != 0) {
            // The changed pixels: one bit each at 0, 2, 4, 6, summed in place.
            unsigned v = (d | (d >> 1)) & 0x55u;
            v = (v & 0x33u) + ((v >> 2) & 0x33u);
            changed += (v & 0x0Fu) + (v >> 4);
            byte = next;
        }
    };
    const int first = left >> 2, last = right >> 2;
    const unsigned leftMask = 0xFFu >> (2 * (left & 3));
    const unsigned rightMask = (0xFFu << (2 * (3 - (right & 3)))) & 0xFFu;
    if (first == last) {
        apply(row[first], leftMask & rightMask);
    } else {
        apply(row[first], leftMask);
        int b = first + 1;
        // Whole bytes eight at a time: a panel cleared is rows of some seventy bytes.
        constexpr std::uint64_t EVERY_PIXEL = 0x5555555555555555u;
        const std::uint64_t solids = solid * 0x0101010101010101u;
        for (; b + 8 <= last; b += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + b, sizeof word);
            const std::uint64_t d = word ^ solids;
            if (d != 0) {
                changed += static_cast<unsigned>(std::popcount((d | (d >> 1)) & EVERY_PIXEL));
                std::memcpy(row + b, &solids, sizeof solids);
            }
        }
        for (; b < last; ++b) apply(row[b], 0xFFu);
        apply(row[last], rightMask);
    }
    s.version += changed;
    return changed != 0;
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
