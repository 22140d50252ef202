/*
 * Passes device calls on to their hooks, doing nothing where a hook is unset, and serves keys from
 * a queue, then a source.
 */
#include "platform/run/headless.h"

namespace con {

std::string HeadlessBackend::takeKey() {
    // The source is tested first because calling an empty std::function throws; without one the
    // answer is "", no key.
    if (typedAhead.empty()) return keySource ? keySource() : std::string();
    std::string key = typedAhead.front();
    typedAhead.pop_front();
    return key;
}

void HeadlessBackend::idle(const ScreenState& screen) {
    if (hooks.onIdle) hooks.onIdle(screen);
}

void HeadlessBackend::present(const ScreenState& screen) {
    if (hooks.onPresent) hooks.onPresent(screen);
}

void HeadlessBackend::sleepSeconds(double seconds) {
    // Added before the hook runs, so a hook reading the total finds this pause in it.
    sleptSeconds += seconds;
    if (hooks.onSleep) hooks.onSleep(seconds);
}

void HeadlessBackend::queueTone(float frequencyHz, double seconds) {
    if (hooks.onTone) hooks.onTone(frequencyHz, seconds);
}

void HeadlessBackend::beep() {
    if (hooks.onBeep) hooks.onBeep();
}

void useOneFolder(Console& console, const std::string& folder) {
    // Replaces whatever folders a to d had before.
    for (char letter = 'a'; letter <= 'd'; ++letter) console.drives[letter] = folder;
    console.homeFolder = folder;
}

}  // namespace con
