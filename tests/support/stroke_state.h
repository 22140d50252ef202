// Helpers for the stroke tests: a game state as the start-up leaves it, and the graphics
// screen read back as pixels and text cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/round.h"
#include "platform/backend.h"
#include "platform/machine/pixels.h"
#include "platform/run/headless.h"
#include "platform/run/snapshot.h"
#include "support/harness.h"

namespace stroke {

using con::pixels::pixelOf;

inline const con::FrameBuffer& frame() { return con::currentConsole().screen.frame; }
inline int pixel(int x, int y) { return pixelOf(frame(), x, y); }

// Columns `column` to `column + length - 1` of one text row, of a kept frame or the screen.
inline std::string screenTextOf(const con::FrameBuffer& fb, int row, int column = 1,
                                int length = 40) {
    return con::frameRowText(fb, row, column, length);
}
inline std::string screenText(int row, int column = 1, int length = 40) {
    return screenTextOf(frame(), row, column, length);
}

// One row (from 1) of a snapshot's text, one character a cell: "?" for a cell that is not a
// character of the font.
inline std::string snapshotRow(const std::string& text, int row) {
    std::size_t start = 0;
    for (int i = 1; i < row && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    std::string cells;
    if (start == std::string::npos) return cells;
    for (std::size_t i = start; i < text.size() && text[i] != '\n'; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            cells += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80)
            cells += '?';  // the first byte of a multi-byte character
    }
    return cells;
}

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

// The state as the start-up dialogue leaves it, with the MINI course's clubs.
inline glen::GameState startedState() {
    glen::GameState g;
    glen::setSharedTexts(g);
    g.handicap = 10;
    g.playerName = "Ann";
    g.clubYards = {250, 230, 215, 200, 190, 190, 180, 170, 160,
                   150, 140, 130, 120, 110, 100, 80,  30};
    g.currentHole = 1;
    g.holeLabel = "1";
    return g;
}

}  // namespace stroke
