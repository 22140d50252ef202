// Snapshots of the console for tests, replays and bug reports: NAME.txt, .png, .fb and .json.
#pragma once

#include <string>
#include <string_view>

#include "platform/console_state.h"
#include "platform/error.h"

namespace con {

struct ExitInfo {
    EndReason reason = EndReason::Ended;
    int status = 0;
    int error = 0;  // the error number, 0 when there was none
};

// How a cell that is no character of the font reads: U+2591 in UTF-8.
inline constexpr std::string_view UNKNOWN_CELL = "\xE2\x96\x91";

// The screen as 25 lines of 40 or 80 characters in UTF-8, each ended by "\n": a blank cell is a
// space, a cell that is exactly a character of the font (colour 3 on 0 in graphics mode) is that
// character, any other cell is UNKNOWN_CELL. The one reader of the screen as text: snapshots,
// tests and tools all read it so.
std::string screenText(const ScreenState& screen);

// Cells column to column + count - 1 of text row `row` (both from 1) as screenText reads them,
// without a line end; cut at the row's end, empty for a row off the screen.
std::string screenRowText(const ScreenState& screen, int row, int column = 1,
                          int count = TEXT_COLUMNS);

// The same for the graphics screen held in a frame buffer (one kept aside, or the screen's).
std::string frameRowText(const FrameBuffer& frame, int row, int column = 1,
                         int count = GRAPHICS_TEXT_COLUMNS);

// The frame buffer in graphics mode; character and attribute of every cell in text mode.
std::string screenBytes(const ScreenState& screen);

// Writes the four files into folder (which must exist); `exit` is added to the JSON of the
// final snapshot. Throws std::runtime_error when a file cannot be written.
void writeSnapshot(const Console& console, const std::string& folder, const std::string& name,
                   const ExitInfo* exit = nullptr);

}  // namespace con
