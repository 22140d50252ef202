#include "platform/console_state.h"

#include <stdexcept>

namespace con {

namespace {
// One console per thread: tests may run consoles side by side on different threads.
thread_local Console* current = nullptr;
}  // namespace

ConsoleScope::ConsoleScope(Console& console) : previous_(current) { current = &console; }

ConsoleScope::~ConsoleScope() { current = previous_; }

void setUnsavedWork(bool unsaved) { currentConsole().screen.unsavedWork = unsaved; }

Console& currentConsole() {
    if (current == nullptr)
        throw std::logic_error("no current console (make a ConsoleScope first)");
    return *current;
}

}  // namespace con
