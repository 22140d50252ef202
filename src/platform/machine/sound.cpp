/*
 * Passes beeps, tones and pauses to the current console's backend, and does nothing when there is
 * none.
 */
#include <cmath>

#include "platform/backend.h"
#include "platform/console_state.h"

namespace con {
namespace {

constexpr double TICKS_PER_SECOND = 18.2;
constexpr double SECONDS_PER_PAUSE_COUNT = 0.0005;  // 3000 counts hold a message 1.5 s

}  // namespace

// Holds the caller until fewer than two notes wait; 18.2 ticks then queue as 1 s.
void Backend::tone(float frequencyHz, float durationTicks) {
    while (notesWaiting() >= 2) sleepSeconds(0.01);
    double seconds = static_cast<double>(durationTicks) / TICKS_PER_SECOND;
    queueTone(frequencyHz, std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
}

void beep() {
    if (Backend* backend = currentConsole().backend) backend->beep();
}

void tone(float frequencyHz, float durationTicks) {
    if (Backend* backend = currentConsole().backend) backend->tone(frequencyHz, durationTicks);
}

void pause(int counts) {
    Console& console = currentConsole();
    if (!console.backend) return;
    // The screen is presented first, even when the count is 0 or less and no sleep follows.
    console.backend->present(console.screen);
    if (counts > 0) console.backend->sleepSeconds(counts * SECONDS_PER_PAUSE_COUNT);
}

}  // namespace con
