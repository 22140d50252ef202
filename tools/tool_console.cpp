#include "tool_console.h"

#include <stdexcept>

namespace course {

std::string QuietBackend::takeKey() {
    if (!nextKey) throw std::logic_error("the game waits for a key that nobody types");
    return nextKey();
}

ToolConsole::ToolConsole(const std::filesystem::path& folder) {
    console.backend = &backend;
    for (char drive : {'a', 'b', 'c', 'd'}) console.drives[drive] = folder.string();
    console.homeFolder = folder.string();
}

}  // namespace course
