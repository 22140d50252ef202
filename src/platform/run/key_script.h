// Key scripts: keys typed before the live keyboard, with clock settings and snapshot requests.
//
// Each character other than "{" and line breaks is one key press of that character; line breaks
// only lay the script out. Braces name the rest, without regard to case: {Enter} {Esc} {Space}
// {Backspace} {Tab} {Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del} {F1}-{F10},
// {{} for "{", {Char N} for the character of code N (1-255), {Scan N} for the extended key of
// scan code N (1-255), {time HH:MM:SS}, {date MM-DD-YYYY}, {snap NAME}, {wait MS} (the
// milliseconds before the next key, as it was typed: only a watched replay waits) and
// {# a comment}.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace con {

struct ScriptEvent {
    enum class Kind { Key, Time, Date, Snap, Wait };
    Kind kind = Kind::Key;
    std::string
        text;  // the key in pollKey's form, or the time, date, snapshot name or milliseconds
};

struct KeyScript {
    std::vector<ScriptEvent> events;
};

struct KeyScriptError : std::runtime_error {
    long line, column;  // from 1, bytes
    KeyScriptError(long line, long column, const std::string& message);
};

KeyScript parseKeyScript(std::string_view text);

// Reads a script's events in order, a piece of its text at a time, so that a script of any
// length takes the same memory. A fault is thrown when the reading reaches it.
class KeyScriptReader {
public:
    // Puts the next bytes of the text into the buffer and says how many; 0 at its end.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;
    explicit KeyScriptReader(std::string_view text);
    explicit KeyScriptReader(Source source);
    // The next event; false at the end of the text. Throws KeyScriptError.
    bool next(ScriptEvent& event);

private:
    int get();  // the next byte, or -1 at the end
    Source source_;
    std::vector<char> buffer_;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    long long read_ = 0;  // bytes taken
    long line_ = 1;
    long long lineStart_ = 0;
};

// Opens the key script `file` ("-": standard input) and reads it through once, so that a fault
// is said before its first key is played; then it is read again as its keys are taken. A
// regular file is read where it lies; standard input, a pipe or a device is kept meanwhile in
// a temporary file, up to MAX_STREAMED_KEY_SCRIPT bytes. Returns nullptr and says why in
// `problem` when it cannot be read; throws KeyScriptError for a fault in it.
std::unique_ptr<KeyScriptReader> openKeyScript(const std::string& file, std::string& problem);
constexpr long long MAX_STREAMED_KEY_SCRIPT = 1LL << 30;

// A key in pollKey's form written as script text ("a", "{Enter}", "{{}", "{F1}").
std::string keyScriptText(std::string_view key);

bool isTimeText(std::string_view text);      // HH:MM:SS, 00:00:00-23:59:59
bool isDateText(std::string_view text);      // MM-DD-YYYY, a real day
bool isSnapshotName(std::string_view text);  // letters, digits, "-", "_", "." (not first)

}  // namespace con
