#include "platform/run/run_backend.h"

#include <algorithm>
#include <cmath>

#include <exception>

#include "platform/machine/decimal.h"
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

const ScriptEvent* RunBackend::peekEvent() {
    if (next < script.events.size()) return &script.events[next];
    if (!scriptReader) return nullptr;
    if (!readAhead_) {
        ScriptEvent e;
        try {
            if (scriptReader->next(e)) readAhead_ = std::move(e);
        } catch (const KeyScriptError& fault) {
            // It was read whole before its first key: the file changed while it was played.
            if (errors)
                *errors << "glenbrassie: the key script changed while it was played: "
                        << printableText(fault.what()) << "\n";
        }
        if (!readAhead_) scriptReader.reset();
    }
    return readAhead_ ? &*readAhead_ : nullptr;
}

void RunBackend::dropEvent() {
    if (next < script.events.size())
        ++next;
    else
        readAhead_.reset();
}

std::string RunBackend::takeScriptKey() {
    const ScriptEvent* e = peekEvent();
    if (!e) return "";
    std::string key = e->text;
    dropEvent();
    takeDirectives();
    return key;
}

void RunBackend::takeDirectives() {
    for (const ScriptEvent* e; (e = peekEvent()) && e->kind != ScriptEvent::Kind::Key;) {
        switch (e->kind) {
        case ScriptEvent::Kind::Time: fixedTime = e->text; break;
        case ScriptEvent::Kind::Date: fixedDate = e->text; break;
        case ScriptEvent::Kind::Snap: pendingSnaps.push_back(e->text); break;
        case ScriptEvent::Kind::Wait:  // typed at once: only a watched replay keeps the pace
        case ScriptEvent::Kind::Key: break;
        }
        dropEvent();
    }
}

void RunBackend::writePendingSnapshots(Console& console) {
    if (pendingSnaps.empty()) return;
    std::vector<std::string> names;
    names.swap(pendingSnaps);
    if (dumpFolder.empty()) return;  // without --dump a script's snapshots are skipped
    for (const std::string& name : names) {
        try {
            writeSnapshot(console, dumpFolder, name);
        } catch (const std::exception& e) {
            outputFailed = true;
            if (errors)
                *errors << "glenbrassie: snapshot " << name << ": " << printableText(e.what())
                        << "\n";
        }
    }
}

// Script keys are typed at the poll that asks for them: the live keyboard is asked only once
// the script is used up.
std::string RunBackend::takeKey() {
    writePendingSnapshots(currentConsole());
    // An end asked for meanwhile comes before the next key: the key stays in the script.
    if (pendingEnd() >= 0) return "";
    std::string key;
    if (!scriptUsedUp())
        key = takeScriptKey();
    else if (live)
        key = live->takeKey();
    if (recorder && !key.empty()) recorder->key(key);
    return key;
}

// Script keys are typed at the poll that asks for them, so there are none waiting to drop.
void RunBackend::discardKeys() {
    if (live) live->discardKeys();
}

void RunBackend::idle(const ScreenState& screen) {
    if (live) live->idle(screen);
}

void RunBackend::present(const ScreenState& screen) {
    if (live) live->present(screen);
}

void RunBackend::sleepSeconds(double seconds) {
    if (live) live->sleepSeconds(seconds);
}

void RunBackend::queueTone(float frequencyHz, double seconds) {
    if (live) live->queueTone(frequencyHz, seconds);
}

int RunBackend::notesWaiting() { return live ? live->notesWaiting() : 0; }

void RunBackend::logSound(const std::string& line) {
    if (!soundLog) return;
    *soundLog << line << '\n';
    soundLog->flush();
}

void RunBackend::beep() {
    if (live) live->beep();
    logSound("beep");
}

void RunBackend::tone(float frequencyHz, float durationTicks) {
    if (live) live->tone(frequencyHz, durationTicks);
    // The numbers' shortest texts cost more than the rest of a note: made only for a log.
    if (soundLog)
        logSound("tone " + decimal::shortestText(frequencyHz) + " " +
                 decimal::shortestText(durationTicks));
}

std::string RunBackend::timeText() {
    std::string time = fixedTime ? *fixedTime : live ? live->timeText() : Backend::timeText();
    if (recorder) recorder->timeRead(time);
    return time;
}

std::string RunBackend::dateText() {
    std::string date = fixedDate ? *fixedDate : live ? live->dateText() : Backend::dateText();
    if (recorder) recorder->dateRead(date);
    return date;
}

bool RunBackend::interactive() const { return live && live->interactive(); }

}  // namespace con
