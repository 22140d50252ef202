// The text screen's inner calls, for the machine's own line input.
#pragma once

#include "platform/screen_state.h"

namespace con {

// Whether printing one character at the cursor scrolls rows 1-24 (the cursor stands in the
// last column of row 24): what line input has echoed moves up one row with them.
bool printingScrolls(const ScreenState& screen);

// Writes one character into the cell in the current colours; the cursor does not move and
// nothing wraps or scrolls.
void writeCell(int row, int column, unsigned char character);

}  // namespace con
