// Shared by the start-up, round, course, club and error tests: the MINI course in a fresh
// folder, headless runs on it, and a console that records row 1 whenever the game beeps or
// pauses (the error routine's messages are overwritten before the next key is asked for).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/run/headless.h"
#include "platform/run/snapshot.h"
#include "support/harness.h"

namespace spine {

// Line `row` (from 1) of a snapshot's screen text.
inline std::string screenLine(const std::string& text, int row) {
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) {
        start = text.find('\n', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Row `row` (from 1) of the screen as text, in either mode.
inline std::string textRow(const con::ScreenState& s, int row) {
    return con::screenRowText(s, row);
}

struct MiniCourse {
    harness::TempDir dir;
    MiniCourse() { harness::copyFixture("mini", dir.path); }
    std::filesystem::path file(const std::string& name) const { return dir.path / name; }
    std::vector<std::string> options() const {
        std::string d = dir.path.string();
        return {"--drive", "a=" + d, "--drive", "b=" + d,  "--drive",  "c=" + d, "--drive",
                "d=" + d,  "--home", d,         "--clock", "10:00:00", "--date", "06-21-1987"};
    }
    harness::Result run(const std::string& keys) const { return harness::run(keys, options()); }
};

// The keys of a new game on MINI up to the first hole: no Tandy, drive A, handicap 10,
// no continuation, ANN, no club review, holes 1 to 2.
inline const std::string NEW_GAME_KEYS = "n1 10{Enter}nANN{Enter}n1{Enter}2{Enter}";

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
        if (!folder.empty()) {
            for (char d : {'a', 'b', 'c', 'd'}) console.drives[d] = folder.string();
            console.homeFolder = folder.string();
        }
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

}  // namespace spine
