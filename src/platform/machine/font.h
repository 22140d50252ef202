// The console's 8x8 font for the printable ASCII characters 32-126.
#pragma once

#include <array>
#include <cstdint>

namespace con {

// Eight rows, top first; bit 7 of a row is the leftmost pixel. Characters outside 32-126
// have the blank glyph.
using Glyph = std::array<std::uint8_t, 8>;
const Glyph& glyph(unsigned char character);

}  // namespace con
