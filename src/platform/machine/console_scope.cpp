#include "platform/console_state.h"

#include <atomic>
#include <stdexcept>

namespace con {

namespace {
// One console per thread: tests may run consoles side by side on different threads.
thread_local Console* current = nullptr;
// Signals are the process's, not a console's; a lock-free atomic is safe in a handler.
std::atomic<int> endRequest{-1};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void requestEnd(int status) { endRequest.store(status); }
int pendingEnd() { return endRequest.load(); }
int takeEndRequest() { return endRequest.exchange(-1); }

ConsoleScope::ConsoleScope(Console& console) : previous_(current) { current = &console; }

ConsoleScope::~ConsoleScope() { current = previous_; }

// A round that is no longer unsaved is stored (or over): from then on an earlier point of it
// is stored, whatever is played after.
void setUnsavedWork(bool unsaved) {
    ScreenState& s = currentConsole().screen;
    s.unsavedWork = unsaved;
    if (!unsaved) s.roundStored = true;
}

void setStorePoint(bool here) { currentConsole().screen.storePoint = here; }

Console& currentConsole() {
    if (current == nullptr)
        throw std::logic_error("no current console (make a ConsoleScope first)");
    return *current;
}

}  // namespace con
