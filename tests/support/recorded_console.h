// A console that hands out a list of keys and records row 1 whenever the game beeps or pauses
// (the error routine's messages are overwritten before the next key is asked for), and how a
// call ended.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_state.h"
#include "platform/run/headless.h"
#include "support/screen_reader.h"

namespace harness {

// Thrown when the game asks for a key after the keys given have been used.
struct KeysUsedUp {};

// A console of its own whose headless backend hands out the keys given, then ends the run; it
// notes row 1 of the text screen at every beep and every pause. Drives a-d and the home folder
// are `folder`.
struct RecordedConsole {
    con::Console console;
    con::HeadlessBackend backend;
    std::unique_ptr<con::ConsoleScope> scope;
    std::vector<std::string> events;  // "beep", "pause", with row 1 after each as "row1: ..."
    // Each key handed out, with the stack's depth (the frame address) at that moment.
    std::vector<std::pair<std::string, std::uintptr_t>> taken;
    explicit RecordedConsole(std::deque<std::string> keys, const std::filesystem::path& folder = {})
        : keys_(std::move(keys)) {
        backend.keySource = [this] {
            if (keys_.empty()) return std::string();
            std::string k = keys_.front();
            keys_.pop_front();
            taken.emplace_back(k, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
            return k;
        };
        backend.hooks.onIdle = [](const con::ScreenState&) { throw KeysUsedUp{}; };
        backend.hooks.onSleep = [this](double) { note("pause"); };
        backend.hooks.onBeep = [this] { note("beep"); };
        console.backend = &backend;
        if (!folder.empty()) con::useOneFolder(console, folder.string());
        scope = std::make_unique<con::ConsoleScope>(console);
    }
    RecordedConsole(const RecordedConsole&) = delete;
    RecordedConsole& operator=(const RecordedConsole&) = delete;
    // Everything row 1 showed at a beep or a pause, in order.
    std::vector<std::string> rowsShown() const {
        std::vector<std::string> rows;
        for (const std::string& e : events)
            if (e.rfind("row1: ", 0) == 0) rows.push_back(e.substr(6));
        return rows;
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("row1: ", 0) != 0) out.push_back(e);
        return out;
    }

private:
    void note(const std::string& what) {
        events.push_back(what);
        events.push_back("row1: " + textRow(con::currentConsole().screen, 1));
    }
    std::deque<std::string> keys_;
};

// Runs f and tells how it ended: "returned", "ended N" (ProgramEnd), "error N", "keys used up".
template <class F>
std::string outcome(F&& f) {
    try {
        f();
    } catch (const con::ProgramEnd& e) {
        return "ended " + std::to_string(e.status);
    } catch (const con::ConsoleError& e) {
        return "error " + std::to_string(e.number);
    } catch (const KeysUsedUp&) { return "keys used up"; }
    return "returned";
}

}  // namespace harness
