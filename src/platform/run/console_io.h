// The console's own devices above the backend: the key script, the fixed clock, the sound log,
// the recording and the snapshot folder. runProgram and the test harness set them up.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

private:
    void clockRead(const char* name, const std::string& value, std::optional<std::string>& replay,
                   bool& inGap);
    void write(const std::string& text);
    std::unique_ptr<std::ostream> out_;
    bool atLineStart_ = true;
    std::optional<std::string> replayTime_, replayDate_;  // what a replay reads at this point
    bool timeInGap_ = false, dateInGap_ = false;          // a line written since the last key
};

struct ConsoleIo {
    KeyScript script;
    std::size_t next = 0;                   // the next script event to deliver
    std::vector<std::string> pendingSnaps;  // written when the game next asks for a key
    std::optional<std::string> fixedTime, fixedDate;
    std::unique_ptr<std::ostream> soundLog;  // may be empty
    std::unique_ptr<KeyRecorder> recorder;   // may be empty
    std::string dumpFolder;                  // empty: snapshots are not written
    std::ostream* errors = nullptr;          // where a failed snapshot is reported
    bool outputFailed = false;               // a snapshot could not be written

    // Takes the directives before the first key.
    void start() { takeDirectives(); }
    bool scriptUsedUp() const { return next >= script.events.size(); }
    // The next script key, and the directives that follow it; "" when the script is used up.
    std::string takeScriptKey();
    void takeDirectives();
};

// The current console's devices, or nullptr when it has none.
ConsoleIo* currentIo();

// Writes the snapshots asked for since the last key (the game is asking for a key now).
void writePendingSnapshots(Console& console);

}  // namespace con
