// The whole program run headless from a test, exactly as from the command line, with a key
// script; its exit status, snapshots, sound log and standard error come back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The snapshots' JSON is parsed only where a test reads it.
#include <nlohmann/json_fwd.hpp>

#include "support/temp_folder.h"

namespace harness {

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

}  // namespace harness
