// The program's command line and run: options, backend, console, the game, the exit status.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/run/player_data.h"
#include "platform/run/settings.h"
#include "platform/run/window_options.h"

namespace con {

struct Program {
    std::string name;                        // "glenbrassie"
    std::function<void()> run;               // the game on the current console
    std::function<std::string()> stateJson;  // the game's state for snapshots
    // The window backend, where the program was built with one.
    std::function<std::unique_ptr<Backend>(const WindowOptions&)> makeWindow;
    // The player's folders (settings, screenshots) for a window run; unset: the environment's.
    std::function<PlayerPlaces()> places;
    // Stores the round as the game's own save does; called at the game's store point when a
    // signal or the window's close box ends the program.
    std::function<void()> storeRound = nullptr;
    // The companion beside the screen, as JSON, from what the screen shows (the game's words).
    std::function<std::string(const ScreenReading&)> companion = nullptr;
    // The courses the program ships, found where it is built or installed. Set: a run without
    // --home, --disk or --drive plays from the player's data folder (player_data.h) with them
    // on its drives. Unset (tests, the page): the current folder.
    std::function<std::optional<ShippedCourses>()> courses = nullptr;
};

// Runs the program with these arguments (without argv[0]); returns the exit status:
// 0 ended, 1 unhandled error, 2 bad command line or script, 3 key script used up, 4 a
// recording, sound log or snapshot not written completely, 128 + N ended by signal N
// (SIGHUP, SIGINT, SIGTERM).
int runProgram(const Program& program, const std::vector<std::string>& args);
// The same, writing --help to `out` and every message to `errors` (tests capture them).
int runProgram(const Program& program, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& errors);

// The window's title: the program's name and the course on each data drive, read from the
// first item of its COURSE.DAT ("Glenbrassie - A: GLENLINK  B: LAKES  C: ...  D: ..."); a
// drive without a readable course shows "-". Drives not given are the current folder.
std::string driveTitle(const std::map<char, std::string>& drives);

// The text of --help.
std::string usageText(const std::string& programName);

}  // namespace con
