#include "platform/run/key_script.h"

#include "platform/error.h"

#include <algorithm>
#include <cctype>

#include "platform/machine/keys.h"

namespace con {
namespace {

std::string extended(int scanCode) { return keys::extendedKey(scanCode); }

std::string lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool digitsAt(std::string_view t, std::size_t at, std::size_t count) {
    for (std::size_t i = at; i < at + count; ++i)
        if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
    return true;
}

int number(std::string_view t, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (t[i] - '0');
    return n;
}

// A decimal 1-255, or -1.
int byteNumber(std::string_view t) {
    if (t.empty() || t.size() > 3 || !digitsAt(t, 0, t.size())) return -1;
    int n = number(t, 0, t.size());
    return n >= 1 && n <= 255 ? n : -1;
}

}  // namespace

KeyScriptError::KeyScriptError(int l, int c, const std::string& message)
    : std::runtime_error("line " + std::to_string(l) + ", column " + std::to_string(c) + ": " +
                         message),
      line(l),
      column(c) {}

bool isTimeText(std::string_view t) {
    return t.size() == 8 && digitsAt(t, 0, 2) && t[2] == ':' && digitsAt(t, 3, 2) && t[5] == ':' &&
        digitsAt(t, 6, 2) && number(t, 0, 2) <= 23 && number(t, 3, 2) <= 59 &&
        number(t, 6, 2) <= 59;
}

bool isDateText(std::string_view t) {
    if (!(t.size() == 10 && digitsAt(t, 0, 2) && t[2] == '-' && digitsAt(t, 3, 2) && t[5] == '-' &&
          digitsAt(t, 6, 4)))
        return false;
    int month = number(t, 0, 2), day = number(t, 3, 2), year = number(t, 6, 4);
    if (month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool isSnapshotName(std::string_view t) {
    if (t.empty() || t.size() > 64 || t.front() == '.') return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

KeyScript parseKeyScript(std::string_view text) {
    KeyScript script;
    int line = 1;
    std::size_t lineStart = 0;
    auto key = [&](std::string k) {
        script.events.push_back({ScriptEvent::Kind::Key, std::move(k)});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
            continue;
        }
        if (c == '\r') continue;
        int column = static_cast<int>(i - lineStart) + 1;
        // [mend: nul-in-key-script]
        // A lone NUL is no key the keyboard can give (it only starts an extended key), and a
        // recording could not write it back.
        if (c == '\0')
            throw KeyScriptError(line, column,
                                 "a NUL byte is not a key (write {Scan N} for an extended key)");
        if (c != '{') {
            key(std::string(1, c));
            continue;
        }

        // [mend: key-scripts-in-linear-time]
        // Only as far as the brace's own end: a search to the line's end from every "{"
        // would make a long line of them quadratic.
        std::size_t close = text.find_first_of("}\r\n", i + 1);
        if (close == std::string_view::npos || text[close] != '}')
            throw KeyScriptError(line, column,
                                 "\"{\" without \"}\" on its line (write {{} for the key {)");
        std::string_view inside = text.substr(i + 1, close - i - 1);
        i = close;
        if (inside == "{") {
            key("{");
            continue;
        }
        if (!inside.empty() && inside.front() == '#') continue;

        std::size_t blank = inside.find(' ');
        std::string name = lower(inside.substr(0, blank));
        std::string_view argument;
        if (blank != std::string_view::npos) {
            argument = inside.substr(blank + 1);
            while (!argument.empty() && argument.front() == ' ') argument.remove_prefix(1);
            while (!argument.empty() && argument.back() == ' ') argument.remove_suffix(1);
        }
        // A runaway token is quoted only so far.
        std::string shown = "{" + quotedText(inside) + "}";
        auto refuse = [&](const std::string& why) {
            // Builds its text once, on the way out of the loop.
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation)
            throw KeyScriptError(line, column, why + ": " + shown);
        };

        if (name == "time" || name == "date" || name == "snap") {
            if (name == "time" && !isTimeText(argument)) refuse("the time must be HH:MM:SS");
            if (name == "date" && !isDateText(argument)) refuse("the date must be MM-DD-YYYY");
            if (name == "snap" && !isSnapshotName(argument))
                refuse("a snapshot name is letters, digits, '-', '_' and '.', not first");
            auto kind = name == "time" ? ScriptEvent::Kind::Time
                : name == "date"       ? ScriptEvent::Kind::Date
                                       : ScriptEvent::Kind::Snap;
            script.events.push_back({kind, std::string(argument)});
            continue;
        }
        if (name == "wait") {
            if (argument.empty() || argument.size() > 8 || !digitsAt(argument, 0, argument.size()))
                refuse("the wait must be milliseconds, 0 to 99999999");
            script.events.push_back({ScriptEvent::Kind::Wait, std::string(argument)});
            continue;
        }
        if (name == "char" || name == "scan") {
            int n = byteNumber(argument);
            if (n < 0) refuse("the code must be a number from 1 to 255");
            key(name == "char" ? std::string(1, static_cast<char>(n)) : extended(n));
            continue;
        }
        if (blank != std::string_view::npos) refuse("this key takes no argument");
        const keys::NamedKey* found = keys::findNamedKey(name);
        if (!found) refuse("unknown key name");
        key(keys::keyText(*found));
    }
    return script;
}

std::string keyScriptText(std::string_view key) {
    // A blank is written by name: a recording's last key, or one before a clock line, would
    // otherwise end its line, where an editor may drop it.
    if (const keys::NamedKey* named = keys::namedKeyOf(key))
        return "{" + std::string(named->name) + "}";
    if (key == "{") return "{{}";
    if (key.size() == 2 && key[0] == '\0')
        return "{Scan " + std::to_string(static_cast<unsigned char>(key[1])) + "}";
    if (key.size() == 1) {
        unsigned char c = static_cast<unsigned char>(key[0]);
        if (c >= 33 && c <= 126) return std::string(key);
        return "{Char " + std::to_string(c) + "}";
    }
    return "";
}

}  // namespace con
