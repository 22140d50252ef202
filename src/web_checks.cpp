// The page's check of a file before it keeps it (web/uploads.js): the game's own reader run on a
// console of its own, so that the round on the page's console is not touched. Linked into the
// browser's programs only.
#include <emscripten/emscripten.h>

#include <string>

#include "platform/console_state.h"
#include "platform/run/headless.h"
#include "program/game_files.h"

// The page writes the files to check here (web/drives.js), one check at a time.
constexpr const char* CHECK_FOLDER = "/check";

// "" when the game reads the file `kind` (glen::GameFile) in the check folder, else the reason.
// The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glen_web_check_file(int kind) {
    static std::string problem;
    if (kind < 0 || kind > static_cast<int>(glen::GameFile::Snapshot)) {
        problem = "not a file the game reads";
        return problem.c_str();
    }
    con::Console console;
    con::useOneFolder(console, CHECK_FOLDER);
    const con::ConsoleScope scope(console);
    glen::GameState g;
    problem = glen::checkGameFile(g, static_cast<glen::GameFile>(kind));
    return problem.c_str();
}
