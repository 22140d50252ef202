// Running the game in-process for tests: the whole program headless with a key script, or a
// bare console on which single game operations can be called.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend.h"
#include "platform/run/headless.h"

namespace harness {

// A fresh temporary folder, removed with everything in it at the end of its scope.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Copies every file of a fixture folder (tests/fixtures/NAME) into a folder.
void copyFixture(const std::string& name, const std::filesystem::path& to);

// One headless run of glenbrassie, exactly as from the command line.
struct Result {
    int status = 0;
    std::filesystem::path dump;                                 // where the snapshots are
    std::string soundLog;                                       // the --sound-log file
    std::string text(const std::string& snap = "final") const;  // NAME.txt
    std::vector<std::uint8_t> frame(const std::string& snap = "final") const;  // NAME.fb
    nlohmann::json json(const std::string& snap = "final") const;              // NAME.json
    std::string stderrText;           // what the run wrote to standard error
    std::shared_ptr<TempDir> folder;  // holds the dump, the keys and the sound log
};

// keys is a key script; options are added after --headless --keys --dump --sound-log
// (for example --drive a=DIR, --home DIR, --clock 10:00:00).
Result run(const std::string& keys, const std::vector<std::string>& options = {});

// A console made current for the life of this object, with a headless backend whose key
// script is `keys`; drives a-d and the home folder are `folder` when given.
struct TestConsole {
    explicit TestConsole(const std::string& keys = "", const std::filesystem::path& folder = {});
    ~TestConsole();
    con::Console console;
    // For keys "typed ahead" on the live keyboard, a live key source, the time slept, and hooks
    // that watch the sounds and pauses.
    con::HeadlessBackend backend;
    std::unique_ptr<con::ConsoleScope> scope;
    std::string soundLog() const;  // the sounds made so far, one line each
    void setClock(const std::string& hhmmss);
    con::HeadlessBackend& headless() { return backend; }
};

}  // namespace harness
