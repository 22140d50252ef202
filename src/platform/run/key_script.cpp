#include "platform/run/key_script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/error.h"
#include "platform/machine/keys.h"

namespace con {
namespace {

std::string extended(int scanCode) { return keys::extendedKey(scanCode); }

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

KeyScriptError::KeyScriptError(long l, long c, const std::string& message)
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
    KeyScriptReader reader(text);
    for (ScriptEvent e; reader.next(e);) script.events.push_back(std::move(e));
    return script;
}

KeyScriptReader::KeyScriptReader(std::string_view text)
    : at_(text.data()), end_(text.data() + text.size()) {}

KeyScriptReader::KeyScriptReader(Source source)
    : source_(std::move(source)), buffer_(std::size_t{64} << 10) {}

int KeyScriptReader::get() {
    if (at_ == end_) {
        if (!source_) return -1;
        const std::size_t n = source_(buffer_.data(), buffer_.size());
        if (n == 0) {
            source_ = nullptr;
            return -1;
        }
        at_ = buffer_.data();
        end_ = at_ + n;
    }
    ++read_;
    return static_cast<unsigned char>(*at_++);
}

bool KeyScriptReader::next(ScriptEvent& event) {
    const auto give = [&](ScriptEvent::Kind kind, std::string text) {
        event.kind = kind;
        event.text = std::move(text);
        return true;
    };
    for (int c; (c = get()) >= 0;) {
        if (c == '\n') {
            ++line_;
            lineStart_ = read_;
            continue;
        }
        if (c == '\r') continue;
        const long line = line_;
        const long column = static_cast<long>(read_ - lineStart_);
        // [mend: nul-in-key-script]
        // A lone NUL is no key the keyboard can give (it only starts an extended key), and a
        // recording could not write it back.
        if (c == '\0')
            throw KeyScriptError(line, column,
                                 "a NUL byte is not a key (write {Scan N} for an extended key)");
        if (c != '{') return give(ScriptEvent::Kind::Key, std::string(1, static_cast<char>(c)));

        // [mend: key-scripts-in-linear-time]
        // The braces' inside, read only to their own end on this line, and kept only as far as
        // any directive can reach: a comment or a mistake may be as long as the line. The name
        // runs to the first blank; the argument is what follows, without the blanks around it.
        constexpr std::size_t NAME_LIMIT = 32, ARGUMENT_LIMIT = 80, SHOWN_LIMIT = QUOTED_TEXT + 1;
        std::string shown, name, argument;
        long long length = 0;
        bool blank = false, comment = false;
        long long spaces = 0;  // blanks inside the argument, kept once more of it follows
        for (;;) {
            const int d = get();
            if (d < 0 || d == '\r' || d == '\n')
                throw KeyScriptError(line, column,
                                     "\"{\" without \"}\" on its line (write {{} for the key {)");
            if (d == '}') break;
            const char ch = static_cast<char>(d);
            if (length++ == 0 && ch == '#') comment = true;
            if (comment) continue;
            if (shown.size() < SHOWN_LIMIT) shown += ch;
            if (!blank) {
                if (ch == ' ')
                    blank = true;
                else if (name.size() <= NAME_LIMIT)
                    name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            } else if (ch == ' ') {
                if (!argument.empty()) ++spaces;
            } else if (argument.size() < ARGUMENT_LIMIT) {
                for (; spaces > 0 && argument.size() < ARGUMENT_LIMIT; --spaces) argument += ' ';
                spaces = 0;
                if (argument.size() < ARGUMENT_LIMIT) argument += ch;
            }
        }
        if (comment) continue;
        if (shown == "{" && length == 1) return give(ScriptEvent::Kind::Key, "{");

        // A runaway token is quoted only so far.
        const std::string braces = "{" + quotedText(shown) + "}";
        auto refuse = [&](const std::string& why) {
            // Builds its text once, on the way out of the reading.
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation)
            throw KeyScriptError(line, column, why + ": " + braces);
        };
        // A name longer than any directive's or key's is none of them; an argument cut at its
        // limit is longer than any directive takes, and so is refused as it stands.
        if (name.size() > NAME_LIMIT) name = "?";

        if (name == "time" || name == "date" || name == "snap") {
            if (name == "time" && !isTimeText(argument)) refuse("the time must be HH:MM:SS");
            if (name == "date" && !isDateText(argument)) refuse("the date must be MM-DD-YYYY");
            if (name == "snap" && !isSnapshotName(argument))
                refuse("a snapshot name is letters, digits, '-', '_' and '.', not first");
            auto kind = name == "time" ? ScriptEvent::Kind::Time
                : name == "date"       ? ScriptEvent::Kind::Date
                                       : ScriptEvent::Kind::Snap;
            return give(kind, argument);
        }
        if (name == "wait") {
            if (argument.empty() || argument.size() > 8 || !digitsAt(argument, 0, argument.size()))
                refuse("the wait must be milliseconds, 0 to 99999999");
            return give(ScriptEvent::Kind::Wait, argument);
        }
        if (name == "char" || name == "scan") {
            int n = byteNumber(argument);
            if (n < 0) refuse("the code must be a number from 1 to 255");
            return give(ScriptEvent::Kind::Key,
                        name == "char" ? std::string(1, static_cast<char>(n)) : extended(n));
        }
        if (blank) refuse("this key takes no argument");
        const keys::NamedKey* found = keys::findNamedKey(name);
        if (!found) refuse("unknown key name");
        return give(ScriptEvent::Kind::Key, keys::keyText(*found));
    }
    return false;
}

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
int closeFile(std::FILE* f) { return std::fclose(f); }
int leaveOpen(std::FILE*) { return 0; }  // standard input is the program's, not the script's

bool isRegularFile(std::FILE* f) {
    struct stat st {};
    return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// [mend: key-scripts-in-constant-memory]
std::unique_ptr<KeyScriptReader> openKeyScript(const std::string& file, std::string& problem) {
    const bool standardInput = file == "-";
    const std::string shown =
        standardInput ? "the key script from standard input" : "the key script " + file;
    // A folder opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code error;
    if (!standardInput && std::filesystem::is_directory(file, error)) {
        problem = "cannot read " + shown + ": it is a folder";
        return nullptr;
    }
    File in(standardInput ? stdin : std::fopen(file.c_str(), "rb"),
            standardInput ? &leaveOpen : &closeFile);
    if (!in) {
        problem = "cannot read " + shown + ": " + std::strerror(errno);
        return nullptr;
    }
    // What cannot be read twice is kept as it is read, in a file of its own that no one else
    // sees (and that is gone when it is closed).
    File kept(nullptr, &closeFile);
    if (standardInput || !isRegularFile(in.get())) {
        kept.reset(std::tmpfile());
        if (!kept) {
            problem = "cannot keep " + shown + " while it is read: " + std::strerror(errno);
            return nullptr;
        }
    }

    bool failed = false, tooLong = false;
    long long total = 0;
    KeyScriptReader check([&](char* buffer, std::size_t size) -> std::size_t {
        const std::size_t n = std::fread(buffer, 1, size, in.get());
        if (n < size && std::ferror(in.get())) failed = true;
        total += static_cast<long long>(n);
        if (kept) {
            if (total > MAX_STREAMED_KEY_SCRIPT) {
                tooLong = true;
                return 0;
            }
            if (std::fwrite(buffer, 1, n, kept.get()) != n) failed = true;
        }
        return failed ? 0 : n;
    });
    for (ScriptEvent e; check.next(e);) {}
    if (tooLong) {
        problem = shown + " is longer than " + std::to_string(MAX_STREAMED_KEY_SCRIPT >> 20) +
            " MiB, more than is kept of one that is not a file";
        return nullptr;
    }
    if (failed) {
        problem = "cannot read " + shown;
        return nullptr;
    }

    File source = kept ? std::move(kept) : std::move(in);
    if (std::fflush(source.get()) != 0 || std::fseek(source.get(), 0, SEEK_SET) != 0) {
        problem = "cannot read " + shown + " again: " + std::strerror(errno);
        return nullptr;
    }
    auto shared = std::make_shared<File>(std::move(source));
    return std::make_unique<KeyScriptReader>([shared](char* buffer, std::size_t size) {
        return std::fread(buffer, 1, size, shared->get());
    });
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
