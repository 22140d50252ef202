// The companion beside the screen, as the backends ask for it: the screen read as text and handed
// to the game's provider, which answers with the question, its keys and its lines as JSON.
#pragma once

#include <functional>
#include <string>

#include "platform/screen_state.h"

namespace con {

// The screen as the companion reads it (rows as screenRowText reads them, an unknown cell "?").
ScreenReading readScreen(const ScreenState& screen);

// What the game's companion says of the screen, as JSON; "" when there is none or it failed.
using CompanionSays = std::function<std::string(const ScreenReading&)>;
std::string companionJson(const CompanionSays& says, const ScreenState& screen);

// What the companion says while the game is busy (a stroke flies, a message waits): the same,
// but no keys and no question, as nothing is asked. A watched round's keys stay.
std::string companionWhileBusy(const std::string& said);

// A watched round: the watcher's own keys, since nothing of the game's is answered.
std::string watchingCompanion(const ScreenReading&);

// The window's close box, the game held: the keys that answer it.
std::string closingCompanion(bool canStore);

}  // namespace con
