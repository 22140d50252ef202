// What a thread keeps for itself: caches of drawing and reading, one for each thread that draws.
#pragma once

namespace con {

// The thread's own T, made at its first use; `Site` (a type of the caller's) keeps each use
// apart. On Windows the C++ runtime runs the destructors of thread_local objects at a thread's
// end after their storage can already be gone, which crashed the course tool's worker threads:
// there the object is left to the end of the process instead.
template <typename Site, typename T>
T& perThread() {
#ifdef _WIN32
    // [mend: thread-caches-on-windows]
    thread_local T* kept = new T();  // NOLINT(cppcoreguidelines-owning-memory)
    return *kept;
#else
    thread_local T kept;
    return kept;
#endif
}

}  // namespace con
