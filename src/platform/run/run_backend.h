// The run's own devices above the live backend: the key script, the fixed clock, the sound log,
// the recording and the snapshot folder. runProgram and the test harness set them up.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console_state.h"
#include "platform/run/key_script.h"

namespace con {

// Writes the keys delivered to the game as a key script that replays the run, with {time} and
// {date} lines wherever the game read a clock value that the replay would not read by itself.
class KeyRecorder {
public:
    explicit KeyRecorder(std::unique_ptr<std::ostream> out);
    ~KeyRecorder();
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;
    void key(const std::string& key);
    // Ends the last line; false when any part of the recording could not be written.
    bool finish();
    void timeRead(const std::string& time) { clockRead("time", time, replayTime_, timeInGap_); }
    void dateRead(const std::string& date) { clockRead("date", date, replayDate_, dateInGap_); }
    // Writes the pace of the keys as typed ({wait MS} before a key), by this clock in seconds.
    void keepPace(std::function<double()> clock) {
        paceClock_ = std::move(clock);
        lastKeyAt_ = paceClock_();
    }
    static constexpr long MIN_PACE_MS = 50;

private:
    void clockRead(const char* name, const std::string& value, std::optional<std::string>& replay,
                   bool& inGap);
    void write(const std::string& text);
    std::unique_ptr<std::ostream> out_;
    bool atLineStart_ = true;
    std::optional<std::string> replayTime_, replayDate_;  // what a replay reads at this point
    bool timeInGap_ = false, dateInGap_ = false;          // a line written since the last key
    std::function<double()> paceClock_;
    double lastKeyAt_ = 0;
};

// The run's own devices over the live backend (the window, the browser or headless): keys come
// from the script until it is used up and then from the live keyboard, the clock reads what the
// script or the command line fixed, every sound is logged, every key delivered is recorded and
// the snapshots the script asks for are written when the game next asks for a key. With no live
// backend there is no keyboard beyond the script and nothing is heard.
class RunBackend final : public Backend {
public:
    explicit RunBackend(Backend* liveBackend = nullptr) : live(liveBackend) {}

    Backend* live;  // may be none
    KeyScript script;
    std::size_t next = 0;  // the next script event to deliver
    // A script read as its keys are taken (after `script`'s events): a file of any length.
    std::unique_ptr<KeyScriptReader> scriptReader;
    std::vector<std::string> pendingSnaps;  // written when the game next asks for a key
    std::optional<std::string> fixedTime, fixedDate;
    std::unique_ptr<std::ostream> soundLog;  // may be empty
    std::unique_ptr<KeyRecorder> recorder;   // may be empty
    std::string dumpFolder;                  // empty: snapshots are not written
    std::ostream* errors = nullptr;          // where a failed snapshot is reported
    bool outputFailed = false;               // a snapshot could not be written

    // Takes the directives before the first key.
    void start() { takeDirectives(); }
    bool scriptUsedUp() { return peekEvent() == nullptr; }
    // The next script key, and the directives that follow it; "" when the script is used up.
    std::string takeScriptKey();
    void takeDirectives();
    // Writes the snapshots asked for since the last key (the game is asking for a key now).
    void writePendingSnapshots(Console& console);

    std::string takeKey() override;
    void discardKeys() override;
    void idle(const ScreenState& screen) override;
    void present(const ScreenState& screen) override;
    void sleepSeconds(double seconds) override;
    void queueTone(float frequencyHz, double seconds) override;
    int notesWaiting() override;
    void beep() override;
    void tone(float frequencyHz, float durationTicks) override;
    std::string timeText() override;
    std::string dateText() override;
    bool interactive() const override;

private:
    const ScriptEvent* peekEvent();  // the next script event, not yet taken; nullptr at the end
    void dropEvent();
    void logSound(const std::string& line);
    std::optional<ScriptEvent> readAhead_;  // the reader's next event
};

}  // namespace con
