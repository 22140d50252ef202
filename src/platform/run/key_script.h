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
    int line, column;  // from 1, bytes
    KeyScriptError(int line, int column, const std::string& message);
};

KeyScript parseKeyScript(std::string_view text);

// A key in pollKey's form written as script text ("a", "{Enter}", "{{}", "{F1}").
std::string keyScriptText(std::string_view key);

bool isTimeText(std::string_view text);      // HH:MM:SS, 00:00:00-23:59:59
bool isDateText(std::string_view text);      // MM-DD-YYYY, a real day
bool isSnapshotName(std::string_view text);  // letters, digits, "-", "_", "." (not first)

}  // namespace con
