// The browser backend: the console's screen in a canvas, its keyboard from the page's key
// events, its beeper through Web Audio, the player's folder kept by the browser. The page
// (web/) holds the JavaScript side; library.js is what the module calls.
#pragma once

#include "platform/run/run.h"

namespace con::web {

// The player's folder in the module's memory, copied to and from the browser's storage.
inline constexpr const char* PLAYER_FOLDER = "/player";

// Runs the program on the page for ever: each run with the page's arguments (the player's
// folder, and a clock or date fixed by the address), and when it ends the page says so and
// waits for the player to start again.
[[noreturn]] void runPage(Program program);

}  // namespace con::web
