#include "platform/run/console_io.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/run/snapshot.h"

namespace con {

KeyRecorder::KeyRecorder(std::unique_ptr<std::ostream> out) : out_(std::move(out)) {
    write("{# keys recorded by glenbrassie; replay with --headless --keys FILE}\n");
}

KeyRecorder::~KeyRecorder() { finish(); }

bool KeyRecorder::finish() {
    if (!atLineStart_) write("\n");
    return static_cast<bool>(*out_);
}

void KeyRecorder::write(const std::string& text) {
    *out_ << text;
    out_->flush();  // a recording must survive a crash of the run it records
    if (!text.empty()) atLineStart_ = text.back() == '\n';
}

void KeyRecorder::key(const std::string& key) {
    std::string text = keyScriptText(key);
    if (paceClock_) {
        // The pace as typed; a key quicker than a twentieth of a second is given at once, and the
        // recording stays short.
        const double now = paceClock_();
        const long ms = std::lround((now - lastKeyAt_) * 1000);
        if (ms >= MIN_PACE_MS)
            text = "{wait " + std::to_string(std::min(ms, 99999999L)) + "}" + text;
        lastKeyAt_ = now;
    }
    write(key == "\r" ? text + "\n" : text);
    timeInGap_ = dateInGap_ = false;
}

// The replay takes a clock line as soon as the key before it is delivered, so one line between
// two keys serves every reading between them; a second, different reading in the same gap
// cannot be replayed and keeps the first.
void KeyRecorder::clockRead(const char* name, const std::string& value,
                            std::optional<std::string>& replay, bool& inGap) {
    if (replay == value || inGap) return;
    write(std::string(atLineStart_ ? "" : "\n") + "{" + name + " " + value + "}\n");
    replay = value;
    inGap = true;
}

std::string ConsoleIo::takeScriptKey() {
    if (scriptUsedUp()) return "";
    std::string key = script.events[next++].text;
    takeDirectives();
    return key;
}

void ConsoleIo::takeDirectives() {
    while (next < script.events.size() && script.events[next].kind != ScriptEvent::Kind::Key) {
        const ScriptEvent& e = script.events[next++];
        switch (e.kind) {
        case ScriptEvent::Kind::Time: fixedTime = e.text; break;
        case ScriptEvent::Kind::Date: fixedDate = e.text; break;
        case ScriptEvent::Kind::Snap: pendingSnaps.push_back(e.text); break;
        case ScriptEvent::Kind::Wait:  // typed at once: only a watched replay keeps the pace
        case ScriptEvent::Kind::Key: break;
        }
    }
}

ConsoleIo* currentIo() { return currentConsole().io.get(); }

void writePendingSnapshots(Console& console) {
    ConsoleIo* io = console.io.get();
    if (!io || io->pendingSnaps.empty()) return;
    std::vector<std::string> names;
    names.swap(io->pendingSnaps);
    if (io->dumpFolder.empty()) return;  // without --dump a script's snapshots are skipped
    for (const std::string& name : names) {
        try {
            writeSnapshot(console, io->dumpFolder, name);
        } catch (const std::exception& e) {
            io->outputFailed = true;
            if (io->errors)
                *io->errors << "glenbrassie: snapshot " << name << ": " << printableText(e.what())
                            << "\n";
        }
    }
}

}  // namespace con
