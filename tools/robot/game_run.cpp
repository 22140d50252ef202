/*
 * Builds a console around a run backend, plays one game on it and turns however the game ends into
 * an Outcome. The helpers give the current console's screen and its rows as text.
 */
#include "robot/game_run.h"

#include <exception>

#include "platform/run/headless.h"
#include "platform/run/snapshot.h"
#include "program/round.h"

namespace robot {

Outcome runGame(const RunSetup& setup) {
    std::shared_ptr<con::RunBackend> run =
        setup.run ? setup.run : std::make_shared<con::RunBackend>();
    run->live = setup.backend;
    // Values already fixed on the caller's run win over the setup's.
    if (!run->fixedTime) run->fixedTime = setup.time;
    if (!run->fixedDate) run->fixedDate = setup.date;
    glen::GameState fresh;
    glen::GameState& g = setup.state ? *setup.state : fresh;

    con::Console console;
    console.backend = run.get();
    con::useOneFolder(console, setup.folder);
    // Comes after useOneFolder so that a given home has the last word.
    if (!setup.home.empty()) console.homeFolder = setup.home;

    Outcome outcome;
    con::ConsoleScope scope(console);
    run->start();
    try {
        glen::runGame(g);
    } catch (const con::ProgramEnd& end) {
        outcome.status = end.status;
        outcome.reason = end.reason;
    } catch (const con::ConsoleError& e) {
        outcome = {1, con::EndReason::Error, e.number, ""};
    } catch (const std::exception& e) {
        outcome = {1, con::EndReason::Error, 0, e.what()};
        // With an empty what(), nothing else would tell this from a console error.
        if (outcome.internal.empty()) outcome.internal = "exception";
    }
    return outcome;
}

std::string screenRow(const con::ScreenState& screen, int row) {
    const std::string line = con::screenRowText(screen, row);
    std::size_t end = line.find_last_not_of(' ');
    // A row of blanks finds no end and gives an empty string.
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

const con::ScreenState& currentScreen() { return con::currentConsole().screen; }

}  // namespace robot
