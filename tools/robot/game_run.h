// The whole game run in-process, as main runs it, on a console that a test, fuzz target or
// benchmark sets up itself: keys from a con::HeadlessBackend's key source instead of a script,
// files in memory or made to fail, and the screen watched through the backend's hooks.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/error.h"
#include "platform/run/run_backend.h"
#include "platform/screen_state.h"
#include "state/game_state.h"

namespace robot {

struct Outcome {
    int status = 0;
    con::EndReason reason = con::EndReason::Ended;
    int error = 0;         // an unhandled console error's number
    std::string internal;  // what() of any other exception: always a fault of the game
};

// One whole run of the game, as main runs it, on a fresh console whose drives a-d are `folder`
// and whose own folder is `home` (or `folder`). The clock reads `time` and `date` unless the
// run's devices fix them; the caller watches the screen through the backend's hooks.
struct RunSetup {
    std::string folder;
    std::string home;                      // the game's own folder; empty: `folder`
    con::Backend* backend = nullptr;       // the live one, under the run's devices
    std::shared_ptr<con::RunBackend> run;  // none: a fresh one, with no script
    glen::GameState* state = nullptr;      // none: a fresh one
    std::string time = "10:00:00", date = "06-21-2026";
};
Outcome runGame(const RunSetup& setup);

// Row `row` (from 1) of the screen as text, blanks at the end cut off.
std::string screenRow(const con::ScreenState& screen, int row);

// The current console's screen (for watching it from a backend's hooks).
const con::ScreenState& currentScreen();

}  // namespace robot
