// The headless backend: no window, no sound device, no live keyboard; time does not pass.
#pragma once

#include <deque>
#include <string>

#include "platform/backend.h"

namespace con {

class HeadlessBackend : public Backend {
public:
    std::string takeKey() override;
    void discardKeys() override { typedAhead.clear(); }
    void idle(const ScreenState&) override {}
    void present(const ScreenState&) override {}
    void sleepSeconds(double seconds) override { sleptSeconds += seconds; }
    void queueTone(float, double) override {}
    int notesWaiting() override { return 0; }
    void beep() override {}
    bool interactive() const override { return false; }

    // For tests: keys "typed ahead" on a live keyboard, which flushKeyboard drops.
    std::deque<std::string> typedAhead;
    double sleptSeconds = 0;  // the time the game asked to wait, which passes at once
};

}  // namespace con
