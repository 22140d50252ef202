#include <string>
#include <vector>

#include "game/round.h"
#include "platform/run/run.h"

int main(int argc, char** argv) {
    glen::GameState g;
    con::Program program{"glenbrassie", [&] { glen::runGame(g); },
                         [&] { return glen::stateJson(g); }, nullptr};
#ifdef GLEN_HAVE_WINDOW
    program.makeWindow = con::makeWindowBackend;
#endif
    return con::runProgram(program, std::vector<std::string>(argv + 1, argv + argc));
}
