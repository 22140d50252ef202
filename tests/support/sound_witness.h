// The screen as it stood at every sound and every pause of a test console.
#pragma once

#include <string>
#include <vector>

#include "platform/console_state.h"
#include "platform/run/headless.h"
#include "support/test_console.h"

namespace harness {

// Watches a test console's backend and keeps the screen as it stood at every sound and every
// pause, so a test can tell what was drawn before and after each of them.
struct SoundWitness {
    struct Moment {
        std::string event;  // "tone 130" (its frequency), "beep" or "pause"
        con::FrameBuffer frame;
    };
    std::vector<Moment> moments;
    explicit SoundWitness(harness::TestConsole& console) {
        con::HeadlessHooks& hooks = console.backend.hooks;
        hooks.onTone = [this](float frequencyHz, double) {
            note("tone " + std::to_string(static_cast<int>(frequencyHz)));
        };
        hooks.onBeep = [this] { note("beep"); };
        hooks.onPresent = [this](const con::ScreenState&) { note("pause"); };
    }
    SoundWitness(const SoundWitness&) = delete;
    SoundWitness& operator=(const SoundWitness&) = delete;
    void note(const std::string& event) {
        moments.push_back({event, con::currentConsole().screen.frame});
    }
    // The first moment of this event, or nullptr.
    const Moment* first(const std::string& event) const {
        for (const Moment& m : moments) {
            if (m.event == event) return &m;
        }
        return nullptr;
    }
    std::string events() const {
        std::string all;
        for (const Moment& m : moments) all += m.event + "\n";
        return all;
    }
};

}  // namespace harness
