// The headless backend that every scripted run uses: where its keys come from, in which order,
// when a run without keys ends, and what its hooks see of the devices.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/run/headless.h"
#include "support/test_console.h"

namespace {

using harness::TestConsole;

// A key source handing out `keys`, noting each poll it answers in `log`.
std::function<std::string()> keysFrom(std::deque<std::string> keys, std::vector<std::string>& log) {
    return [keys, &log]() mutable {
        std::string key = keys.empty() ? "" : keys.front();
        if (!keys.empty()) keys.pop_front();
        log.push_back("key " + key);
        return key;
    };
}

std::string endReason(const std::function<void()>& f) {
    try {
        f();
    } catch (const con::ProgramEnd& end) {
        return end.reason == con::EndReason::ScriptEnded ? "script ended" : "ended";
    }
    return "returned";
}

TEST(HeadlessBackend, ScriptThenKeysTypedAheadThenTheSourceThenTheEnd) {
    TestConsole t("a");
    std::vector<std::string> log;
    t.backend.typedAhead = {"b"};
    t.backend.keySource = keysFrom({"c"}, log);
    t.backend.hooks.onIdle = [&](const con::ScreenState&) { log.push_back("idle"); };
    EXPECT_EQ(con::pollKey(), "a");
    EXPECT_EQ(con::pollKey(), "b");
    EXPECT_EQ(con::pollKey(), "c");
    // A source that is not live ends the run at its first empty answer, after one idle.
    EXPECT_EQ(endReason([] { con::pollKey(); }), "script ended");
    EXPECT_EQ(log, (std::vector<std::string>{"key c", "key ", "idle", "key "}));
}

TEST(HeadlessBackend, WithoutASourceTheRunEndsAtTheFirstPollThatFindsNoKey) {
    TestConsole t;
    EXPECT_EQ(endReason([] { con::pollKey(); }), "script ended");
}

TEST(HeadlessBackend, ALiveSourceLetsTheGamePollAgain) {
    TestConsole t;
    std::vector<std::string> log;
    t.backend.live = true;
    t.backend.keySource = keysFrom({"", "", "x"}, log);
    EXPECT_EQ(con::pollKey(), "");   // the first "" and the one after the idle
    EXPECT_EQ(con::pollKey(), "x");  // nobody typed for a while, then x
    EXPECT_EQ(log, (std::vector<std::string>{"key ", "key ", "key x"}));
}

TEST(HeadlessBackend, HooksSeeEverySoundAndPause) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> seen;
        double slept;
    };
    const std::vector<Case> cases = {
        {"beep", [] { con::beep(); }, {"beep"}, 0},
        {"tone", [] { con::tone(440, 18.2f); }, {"tone 440 1.0"}, 0},
        {"a rest", [] { con::tone(0, 9.1f); }, {"tone 0 0.5"}, 0},
        {"pause", [] { con::pause(3000); }, {"present", "sleep 1.5"}, 1.5},
        {"no pause", [] { con::pause(0); }, {"present"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestConsole t;
        std::vector<std::string> seen;
        con::HeadlessHooks& hooks = t.backend.hooks;
        hooks.onBeep = [&] { seen.push_back("beep"); };
        hooks.onTone = [&](float hz, double seconds) {
            char text[40];
            std::snprintf(text, sizeof text, "tone %.0f %.1f", hz, seconds);
            seen.push_back(text);
        };
        hooks.onPresent = [&](const con::ScreenState&) { seen.push_back("present"); };
        hooks.onSleep = [&](double seconds) {
            char text[40];
            std::snprintf(text, sizeof text, "sleep %.1f", seconds);
            seen.push_back(text);
        };
        c.act();
        EXPECT_EQ(seen, c.seen);
        EXPECT_DOUBLE_EQ(t.backend.sleptSeconds, c.slept);
    }
}

}  // namespace
