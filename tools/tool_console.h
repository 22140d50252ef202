// A console without a window for the course tool: all four drives and the game's own folder
// are one folder, no time passes, nothing is heard, and keys come only from a robot.
#pragma once

#include <filesystem>

#include "platform/console_state.h"
#include "platform/run/headless.h"

namespace course {

// A headless console made current for the life of this object. Until a robot becomes its key
// source, the game must never wait for a key: a wait throws std::logic_error.
struct ToolConsole {
    explicit ToolConsole(const std::filesystem::path& folder);
    con::Console console;
    con::HeadlessBackend backend;
    con::ConsoleScope scope{console};
};

}  // namespace course
