// Snapshots of the console for tests, replays and bug reports: NAME.txt, .png, .fb and .json.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/error.h"

namespace con {

struct ExitInfo {
    EndReason reason = EndReason::Ended;
    int status = 0;
    int error = 0;  // the error number, 0 when there was none
};

// The screen as 25 lines of 40 or 80 characters in UTF-8, each ended by "\n": a blank cell is a
// space, a cell that is exactly a character of the font (colour 3 on 0 in graphics mode) is that
// character, any other cell is "░".
std::string screenText(const ScreenState& screen);

// The frame buffer in graphics mode; character and attribute of every cell in text mode.
std::string screenBytes(const ScreenState& screen);

// Writes the four files into folder (which must exist); `exit` is added to the JSON of the
// final snapshot. Throws std::runtime_error when a file cannot be written.
void writeSnapshot(const Console& console, const std::string& folder, const std::string& name,
                   const ExitInfo* exit = nullptr);

}  // namespace con
