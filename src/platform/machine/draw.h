// Drawing internals shared by the console calls and their tests.
#pragma once

#include <cstdint>

#include "platform/screen_state.h"

namespace con::drawing {

// A straight line whose style mask starts at (ax, ay); its pixels are the same whichever end
// the mask starts at. Clipped at the screen edge. Does not move the graphics cursor.
void line(ScreenState& s, int ax, int ay, int bx, int by, int color, std::uint16_t style);

}  // namespace con::drawing
