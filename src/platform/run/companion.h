// The companion beside the screen, as the backends ask for it: the screen read as text and handed
// to the game's provider, which answers with the question, its keys and its lines as JSON.
#pragma once

#include <string>

#include "platform/backend.h"

namespace con {

// The screen as the companion reads it (rows as screenRowText reads them, an unknown cell "?").
ScreenReading readScreen(const ScreenState& screen);

// The console's companion as JSON; "" when the program has none or it failed.
std::string companionJson(const Console& console);

}  // namespace con
