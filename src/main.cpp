#include <string>
#include <vector>

#include "companion/companion.h"
#include "game/round.h"
#include "platform/run/run.h"
#include "platform/run/window_module.h"
#ifdef GLEN_HAVE_WEB
#include <emscripten/emscripten.h>

#include "green/green.h"
#include "platform/backend.h"
#include "platform/web/web.h"

namespace {
glen::GameState* pageGame = nullptr;
}

// For docs/performance.md: milliseconds for `times` green close-ups drawn from the page's game
// as it stands, copied as kept or (afresh) drawn every time; the native benchmarks
// BM_GreenView and BM_GreenViewDrawn draw the same from hole 1's tee.
extern "C" EMSCRIPTEN_KEEPALIVE double glen_web_time_green(int times, int afresh) {
    if (!pageGame) return -1;
    const double start = emscripten_get_now();
    for (int i = 0; i < times; ++i) {
        if (afresh) con::currentConsole().keptPictures.clear();
        glen::drawGreenView(*pageGame);
    }
    return emscripten_get_now() - start;
}
#endif

int main(int argc, char** argv) {
    glen::GameState g;
    con::Program program{"glenbrassie", [&] { glen::runGame(g); },
                         [&] { return glen::stateJson(g); }, nullptr, nullptr};
    program.companion = [&](const con::ScreenReading& screen) {
        return glen::companionJson(glen::companionFor(g, screen));
    };
#ifdef GLEN_WINDOW_MODULE
    program.makeWindow = [](const con::WindowOptions& options) {
        return con::loadWindowModule(GLEN_WINDOW_MODULE, GLEN_WINDOW_MODULE_DIR, options);
    };
#endif
#ifdef GLEN_HAVE_WEB
    // The page runs the game again and again without a reload: each run from a fresh state.
    program.run = [&] {
        g = glen::GameState{};
        glen::runGame(g);
    };
    (void)argc;
    (void)argv;
    pageGame = &g;
    con::web::runPage(program);
#else
    return con::runProgram(program, std::vector<std::string>(argv + 1, argv + argc));
#endif
}
