// The headless backend: no window, no sound device, no live keyboard; time does not pass.
// Keys come from whoever runs the game (a key source), and what the devices are asked to do can
// be watched through hooks: the command line, the course tool's robot, the tests, the
// benchmarks and the fuzz targets all run the game on this one backend.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/console_state.h"

namespace con {

// What the game asks of the devices, each called as the console calls the backend.
struct HeadlessHooks {
    std::function<void(const ScreenState&)> onIdle;     // a poll found no key
    std::function<void(const ScreenState&)> onPresent;  // before a pause, at the run's end
    std::function<void(double seconds)> onSleep;        // a pause, or a wait for the tone queue
    std::function<void(float frequencyHz, double seconds)> onTone;
    std::function<void()> onBeep;
};

class HeadlessBackend : public Backend {
public:
    std::string takeKey() override;
    void discardKeys() override { typedAhead.clear(); }
    void idle(const ScreenState& screen) override;
    void present(const ScreenState& screen) override;
    void sleepSeconds(double seconds) override;
    void queueTone(float frequencyHz, double seconds) override;
    int notesWaiting() override { return 0; }
    void beep() override;
    bool interactive() const override { return live; }

    // The keyboard, asked at every poll once the keys typed ahead are gone; "" is no key. A
    // source that is not live ends the run at its first "" (after one idle), as a used-up script
    // does; none at all is a keyboard nobody types on.
    std::function<std::string()> keySource;
    // A live keyboard: a poll that finds no key returns "" to the game, which polls again.
    bool live = false;
    HeadlessHooks hooks;
    // Keys "typed ahead" on a live keyboard, which flushKeyboard drops; taken before the source.
    std::deque<std::string> typedAhead;
    double sleptSeconds = 0;  // the time the game asked to wait, which passes at once
};

// Drives A-D and the game's own folder all in `folder`, as a run on one data disk has them.
void useOneFolder(Console& console, const std::string& folder);

}  // namespace con
