// The screen read back in tests: pixels of the current frame or of one kept aside, and text
// rows of the screen, of a frame, or of a snapshot's text (a cell that is no character of the
// font reads as the snapshot's mark, as everywhere).
#pragma once

#include <cstddef>
#include <string>

#include "platform/console_state.h"
#include "platform/machine/pixels.h"
#include "platform/run/snapshot.h"
#include "support/screen_cells.h"

namespace harness {

using con::pixels::pixelOf;

inline const con::FrameBuffer& frame() { return con::currentConsole().screen.frame; }
inline int pixel(int x, int y) { return pixelOf(frame(), x, y); }

// Columns `column` to `column + length - 1` of one text row, of a kept frame or the screen.
inline std::string screenTextOf(const con::FrameBuffer& fb, int row, int column = 1,
                                int length = 40) {
    return con::frameRowText(fb, row, column, length);
}
inline std::string screenText(int row, int column = 1, int length = 40) {
    return screenTextOf(frame(), row, column, length);
}

// One row (from 1) of a snapshot's text, read by cells.
inline harness::CellLine snapshotRow(const std::string& text, int row) {
    return harness::cellLine(text, row);
}

// The text of one row of the graphics screen.
inline std::string graphicsRow(int row) {
    return con::frameRowText(con::currentConsole().screen.frame, row);
}

// Columns from..to (from 1) of a row of the graphics screen.
inline std::string cells(int row, int from, int to) {
    return con::frameRowText(con::currentConsole().screen.frame, row, from, to - from + 1);
}

// Row `row` (from 1) of the screen as text, in either mode.
inline std::string textRow(const con::ScreenState& s, int row) {
    return con::screenRowText(s, row);
}

// Line `row` (from 1) of a snapshot's screen text.
inline std::string screenLine(const std::string& text, int row) {
    return harness::cellLine(text, row).text();
}

}  // namespace harness
