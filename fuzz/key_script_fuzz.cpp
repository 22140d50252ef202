// The key-script parser on any text: it refuses or parses, and a parsed script written back
// (as a recording writes keys) parses to the same events.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/run/key_script.h"

namespace {

// Directive texts go back verbatim between the braces, while key texts pass through keyScriptText.
// A kind without a case here would add nothing, leaving the rebuilt script an event short for
// sameEvents to catch.
std::string written(const con::KeyScript& script) {
    std::string text;
    for (const con::ScriptEvent& e : script.events) {
        switch (e.kind) {
        case con::ScriptEvent::Kind::Key: text += con::keyScriptText(e.text); break;
        case con::ScriptEvent::Kind::Time: text += "{time " + e.text + "}"; break;
        case con::ScriptEvent::Kind::Date: text += "{date " + e.text + "}"; break;
        case con::ScriptEvent::Kind::Snap: text += "{snap " + e.text + "}"; break;
        case con::ScriptEvent::Kind::Wait: text += "{wait " + e.text + "}"; break;
        }
    }
    return text;
}

// Compares kind and text in order. The sizes are checked first so that one index is valid in both
// lists.
bool sameEvents(const con::KeyScript& a, const con::KeyScript& b) {
    if (a.events.size() != b.events.size()) return false;
    for (std::size_t i = 0; i < a.events.size(); ++i)
        if (a.events[i].kind != b.events[i].kind || a.events[i].text != b.events[i].text)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    con::KeyScript script;
    try {
        script = con::parseKeyScript(text);
    } catch (const con::KeyScriptError& e) {
        // Lines and columns count from 1, so a refusal that reports 0 for either is itself a
        // failure.
        if (e.line < 1 || e.column < 1) std::abort();
        return 0;
    }
    for (const con::ScriptEvent& e : script.events) {
        bool good = true;
        switch (e.kind) {
        case con::ScriptEvent::Kind::Key:
            // A key is one byte other than NUL, or a NUL followed by another non-NUL byte: "a"
            // passes, while an empty text or a lone NUL fails.
            good = e.text.size() == 1
                ? e.text[0] != '\0'
                : e.text.size() == 2 && e.text[0] == '\0' && e.text[1] != '\0';
            break;
        case con::ScriptEvent::Kind::Time: good = con::isTimeText(e.text); break;
        case con::ScriptEvent::Kind::Date: good = con::isDateText(e.text); break;
        case con::ScriptEvent::Kind::Snap: good = con::isSnapshotName(e.text); break;
        case con::ScriptEvent::Kind::Wait:
            // all_of is true for an empty range, hence the separate empty test: "250" passes, ""
            // and "-5" do not.
            good = !e.text.empty() && std::all_of(e.text.begin(), e.text.end(), [](char c) {
                return c >= '0' && c <= '9';
            });
            break;
        }
        if (!good) std::abort();
    }
    con::KeyScript again;
    try {
        again = con::parseKeyScript(written(script));
    } catch (const con::KeyScriptError&) { std::abort(); }
    if (!sameEvents(script, again)) std::abort();
    return 0;
}
