#include <string>
#include <vector>

#include "platform/run/run.h"
#include "platform/run/window_module.h"
#include "program/round.h"
#ifdef GLEN_HAVE_WEB
#include "platform/web/web.h"
#endif

int main(int argc, char** argv) {
    glen::GameState g;
    con::Program program{"glenbrassie", [&] { glen::runGame(g); },
                         [&] { return glen::stateJson(g); }, nullptr, nullptr};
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
    con::web::runPage(program);
#else
    return con::runProgram(program, std::vector<std::string>(argv + 1, argv + argc));
#endif
}
