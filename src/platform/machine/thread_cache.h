// A cache of each thread's own, of a type of its caller's (one cache per type).
#pragma once

namespace con {

// [mend: windows-thread-caches] MinGW's threads run the destructors of thread_local objects
// after the thread's storage is gone: every thread that drew an ellipse or read a screen (the
// course tool's jobs) crashed as it ended. On Windows the caches are left to the process.
template <class T>
T& threadCache() {
#ifdef _WIN32
    thread_local T* kept = new T;  // NOLINT(cppcoreguidelines-owning-memory)
    return *kept;
#else
    thread_local T kept;
    return kept;
#endif
}

}  // namespace con
