// The window as a module: the program loads it (and SDL with it) only when it opens a window.
#include "platform/run/window_module.h"
#include "platform/window/window.h"

extern "C" con::Backend* glenbrassie_make_window(const con::WindowOptions& options) {
    return con::makeWindowBackend(options).release();
}
