// For docs/performance.md (bench/web_figures.js): milliseconds for `times` green close-ups drawn
// on the page's console as it stands, copied as kept or (afresh) drawn every time; the native
// benchmarks BM_GreenView and BM_GreenViewDrawn draw the same from hole 1's tee. Linked into
// the browser's program only.
#include <emscripten/emscripten.h>

#include <stdexcept>

#include "green/green.h"
#include "platform/backend.h"
#include "platform/console_state.h"

extern "C" EMSCRIPTEN_KEEPALIVE double glen_web_time_green(int times, int afresh) {
    try {
        con::currentConsole();
    } catch (const std::logic_error&) {
        return -1;  // the page has not started the game
    }
    glen::GameState g;  // the close-up is the same picture whatever the game's state
    const double start = emscripten_get_now();
    for (int i = 0; i < times; ++i) {
        if (afresh) con::currentConsole().keptPictures.clear();
        glen::drawGreenView(g);
    }
    return emscripten_get_now() - start;
}
