// What a backend (the window, the browser, headless) does for the console: the live devices.
// Only the platform, main and tests include this; game code sees console.h alone.
#pragma once

#include <string>

namespace con {

struct ScreenState;

// One backend: the window, the browser or headless, or the run's devices over one of them
// (run/run_backend.h).
class Backend {
public:
    virtual ~Backend() = default;
    // The next key typed on the live keyboard, in pollKey's form, or "" when none waits.
    virtual std::string takeKey() = 0;
    // Drop live keys typed ahead.
    virtual void discardKeys() = 0;
    // The game polled and found no key: show the screen if it changed, then sleep until an
    // event or a short while passes. May throw ProgramEnd (the window was closed).
    virtual void idle(const ScreenState& screen) = 0;
    // Show the screen now if it changed (before pauses and at the end of the run).
    virtual void present(const ScreenState& screen) = 0;
    // Let time pass, keeping the window alive. Headless: returns at once.
    virtual void sleepSeconds(double seconds) = 0;
    // Sound. A tone (frequency 0 = a rest) starts when the notes queued before it have played.
    virtual void queueTone(float frequencyHz, double seconds) = 0;
    virtual int notesWaiting() = 0;  // queued notes not yet started
    virtual void beep() = 0;
    // The console's tone, in its own ticks (18.2 a second): waits while two notes are queued,
    // then queues this one.
    virtual void tone(float frequencyHz, float durationTicks);
    // The time of day, hh:mm:ss, and the date, mm-dd-yyyy: the machine's local clock.
    virtual std::string timeText();
    virtual std::string dateText();
    // False for headless: no live keyboard, no time passes.
    virtual bool interactive() const = 0;
};

// An end asked for from outside the game (a signal, the window's "store and quit"), taken at
// the game's next poll for a key: at a store point the round is stored first, then the program
// ends with `status`. Safe to call from a signal handler.
void requestEnd(int status);
// The status of the end asked for, or -1 for none; the request stays until taken.
int pendingEnd();
int takeEndRequest();

}  // namespace con
