// The program's command line and run: options, backend, console, the game, the exit status.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/run/settings.h"
#include "platform/window/window.h"

namespace con {

struct Program {
    std::string name;                        // "glenbrassie"
    std::function<void()> run;               // the game on the current console
    std::function<std::string()> stateJson;  // the game's state for snapshots
    // The window backend, where the program was built with one.
    std::function<std::unique_ptr<Backend>(const WindowOptions&)> makeWindow;
    // The player's folders (settings, screenshots) for a window run; unset: the environment's.
    std::function<PlayerPlaces()> places;
    // The companion beside the screen, as JSON, from what the screen shows (the game's words).
    std::function<std::string(const ScreenReading&)> companion{};
};

// Runs the program with these arguments (without argv[0]); returns the exit status:
// 0 ended, 1 unhandled error, 2 bad command line or script, 3 key script used up, 4 a
// recording, sound log or snapshot not written completely.
int runProgram(const Program& program, const std::vector<std::string>& args);
// The same, writing --help to `out` and every message to `errors` (tests capture them).
int runProgram(const Program& program, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& errors);

// The text of --help.
std::string usageText(const std::string& programName);

}  // namespace con
