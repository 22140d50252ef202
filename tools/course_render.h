// Drawing a hole's picture from its source with the console's own primitives.
#pragma once

#include "course_source.h"

namespace course {

constexpr int PICTURE_TOP = 8;  // rows 0-7 hold the title and are never stored
constexpr int PLAY_TOP = 8, PLAY_BOTTOM = 130, PLAY_LEFT = 8, PLAY_RIGHT = 311;

// On the current console: graphics mode, palette `palette`, a cleared screen, the hole's own
// commands in order, then the tee, the green and the flag on top.
void drawHole(const HoleSource& hole, int palette = 0);

// One drawing command on the current console (graphics mode already set).
void drawCommand(const DrawCommand& command);

}  // namespace course
