#include <string>
#include <vector>

#include "companion/companion.h"
#include "platform/run/run.h"
#include "platform/run/window_module.h"
#include "program/round.h"
#ifdef GLEN_HAVE_WEB
#include "platform/web/web.h"
#endif
#ifdef GLEN_HAVE_WIN32_WINDOW
#include "platform/win32/window.h"
#endif

int main(int argc, char** argv) {
    glen::GameState g;
    // Each run from a fresh state: a watched round runs the game once for each of its parts.
    con::Program program{"glenbrassie",
                         [&] {
                             g = glen::GameState{};
                             glen::runGame(g);
                         },
                         [&] { return glen::stateJson(g); },
                         nullptr,
                         nullptr,
                         [&] { glen::storeRound(g); }};
    program.companion = [&](const con::ScreenReading& screen) {
        return glen::companionJson(glen::companionFor(g, screen));
    };
#ifdef GLEN_WINDOW_MODULE
    program.makeWindow = [](const con::WindowOptions& options) {
        return con::loadWindowModule(GLEN_WINDOW_MODULE, GLEN_WINDOW_MODULE_DIR, options);
    };
#endif
#ifdef GLEN_HAVE_WIN32_WINDOW
    program.makeWindow = con::makeWin32Window;
    // The zip's courses beside the program, else the build tree's.
    program.courses = [] {
        return con::findShippedCourses(
            con::programFolder(),
            {{"courses/GLENLINK", "courses/KILDRUM"}, {GLEN_BUILT_COURSE, GLEN_BUILT_COURSE_B}});
    };
#elif defined(GLEN_INSTALLED_COURSE)
    // Beside the program in the build tree, else where the package puts them.
    program.courses = [] {
        return con::findShippedCourses(con::programFolder(),
                                       {{GLEN_BUILT_COURSE, GLEN_BUILT_COURSE_B},
                                        {GLEN_INSTALLED_COURSE, GLEN_INSTALLED_COURSE "-b"}});
    };
#endif
#ifdef GLEN_HAVE_WEB
    (void)argc;
    (void)argv;
    con::web::runPage(program);
#else
    return con::runProgram(program, std::vector<std::string>(argv + 1, argv + argc));
#endif
}
