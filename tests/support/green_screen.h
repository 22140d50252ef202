// Reading the graphics screen back in tests of the green, the results and the score card.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/machine/pixels.h"
#include "platform/run/snapshot.h"

namespace greentest {

inline int pixel(const con::FrameBuffer& f, int x, int y) { return con::pixels::pixelOf(f, x, y); }

inline int pixel(int x, int y) { return pixel(con::currentConsole().screen.frame, x, y); }

// The text of one row of the graphics screen.
inline std::string graphicsRow(int row) {
    return con::frameRowText(con::currentConsole().screen.frame, row);
}

// Columns from..to (from 1) of a row of the graphics screen.
inline std::string cells(int row, int from, int to) {
    return con::frameRowText(con::currentConsole().screen.frame, row, from, to - from + 1);
}

}  // namespace greentest
