/*
 * Completes a console that its scope member has already made current, with a key source that
 * throws instead of waiting.
 */
#include "tool_console.h"

#include <stdexcept>
#include <string>

namespace course {

ToolConsole::ToolConsole(const std::filesystem::path& folder) {
    backend.keySource = []() -> std::string {
        throw std::logic_error("the game waits for a key that nobody types");
    };
    console.backend = &backend;
    con::useOneFolder(console, folder.string());
}

}  // namespace course
