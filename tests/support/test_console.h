// A bare console for tests that call single game or console operations: headless, with a key
// script, its sounds logged, current for the life of the object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/console_state.h"
#include "platform/run/headless.h"
#include "platform/run/run_backend.h"

namespace harness {

// A console made current for the life of this object, with a headless backend under the run's
// devices whose key script is `keys`; drives a-d and the home folder are `folder` when given.
struct TestConsole {
    explicit TestConsole(const std::string& keys = "", const std::filesystem::path& folder = {});
    ~TestConsole();
    con::Console console;
    // For keys "typed ahead" on the live keyboard, a live key source, the time slept, and hooks
    // that watch the sounds and pauses.
    con::HeadlessBackend backend;
    con::RunBackend run{&backend};  // the script, the sound log, the fixed clock
    std::unique_ptr<con::ConsoleScope> scope;
    std::string soundLog() const;  // the sounds made so far, one line each
    void setClock(const std::string& hhmmss);
    con::HeadlessBackend& headless() { return backend; }
};

}  // namespace harness
