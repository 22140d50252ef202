/*
 * Gives the local time and date as text, from the current console's backend if set, otherwise
 * straight from the system clock.
 */
#include <ctime>
#include <string>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/console_state.h"

namespace con {
namespace {

std::string localClock(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The date with a four-digit year takes ten characters plus the null; if a result did not fit,
    // strftime would return 0 and the text be empty.
    char text[16];
    std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace

std::string Backend::timeText() { return localClock("%H:%M:%S"); }
std::string Backend::dateText() { return localClock("%m-%d-%Y"); }

std::string readTimeText() {
    // Throws when the thread has no ConsoleScope; only a null backend falls back to localClock.
    Backend* backend = currentConsole().backend;
    return backend ? backend->timeText() : localClock("%H:%M:%S");
}

std::string readDateText() {
    Backend* backend = currentConsole().backend;
    return backend ? backend->dateText() : localClock("%m-%d-%Y");
}

}  // namespace con
