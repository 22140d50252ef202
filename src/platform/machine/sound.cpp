#include <cmath>
#include <string>

#include "platform/backend.h"
#include "platform/console_state.h"
#include "platform/machine/decimal.h"
#include "platform/run/console_io.h"

namespace con {
namespace {

constexpr double TICKS_PER_SECOND = 18.2;
constexpr double SECONDS_PER_PAUSE_COUNT = 0.0005;  // 3000 counts hold a message 1.5 s

void logSound(const std::string& line) {
    ConsoleIo* io = currentIo();
    if (io && io->soundLog) {
        *io->soundLog << line << '\n';
        io->soundLog->flush();
    }
}

}  // namespace

void beep() {
    if (Backend* backend = currentConsole().backend) backend->beep();
    logSound("beep");
}

void tone(float frequencyHz, float durationTicks) {
    if (Backend* backend = currentConsole().backend) {
        while (backend->notesWaiting() >= 2) backend->sleepSeconds(0.01);
        double seconds = static_cast<double>(durationTicks) / TICKS_PER_SECOND;
        backend->queueTone(frequencyHz, std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
    }
    logSound("tone " + decimal::shortestText(frequencyHz) + " " +
             decimal::shortestText(durationTicks));
}

void pause(int counts) {
    Console& console = currentConsole();
    if (!console.backend) return;
    console.backend->present(console.screen);
    if (counts > 0) console.backend->sleepSeconds(counts * SECONDS_PER_PAUSE_COUNT);
}

}  // namespace con
