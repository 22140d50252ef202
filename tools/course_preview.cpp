#include "course_preview.h"

#include <stdexcept>
#include <string>

#include "course_disk.h"
#include "course_files.h"
#include "course_pack.h"
#include "files/files.h"
#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "robot/game_run.h"

namespace course {

namespace fs = std::filesystem;

namespace {

// Stops the game once the screen to show is there.
struct Reached {};

bool showsClubPrompt(const con::ScreenState& screen) {
    for (int row = 1; row <= con::TEXT_ROWS; ++row)
        if (robot::screenRow(screen, row).find("Select Club:") != std::string::npos) return true;
    return false;
}

}  // namespace

con::ScreenState previewScreen(const fs::path& disk, int hole) {
    // The game's own folder is a scratch one: the preview writes nothing beside the course.
    ScratchFolder home;
    const FileRead clubs = readRegularFile(fileInFolder(disk, "distance.clb"), MAX_CLUB_FILE_BYTES);
    if (clubs.problem.empty()) {
        replaceFileIn(home.path, "distance.clb", clubs.bytes);
    } else {
        glen::GameState clubsOnly;
        clubsOnly.clubYards = DEFAULT_CLUB_YARDS;
        con::Console console;
        con::HeadlessBackend quiet;
        console.backend = &quiet;
        con::useOneFolder(console, home.path.string());
        con::ConsoleScope scope(console);
        glen::saveClubTable(clubsOnly);
    }

    // No to the palette, drive A, any key, handicap 1, a new round of this hole alone.
    const std::string number = std::to_string(hole);
    std::string script = "n1x1{Enter}nPREVIEW{Enter}n";
    script += number + "{Enter}";
    script += number + "{Enter}";
    std::vector<std::string> keys;
    for (const con::ScriptEvent& e : con::parseKeyScript(script).events)
        if (e.kind == con::ScriptEvent::Kind::Key) keys.push_back(e.text);
    std::size_t next = 0;
    std::string stopped;  // row 1 where the game waited elsewhere: its error routine
    glen::GameState g;
    con::ScreenState shown;
    con::HeadlessBackend backend;
    // The error routine names the error on row 1 between its two beeps.
    std::string said;
    backend.hooks.onBeep = [&] {
        const std::string row = robot::screenRow(robot::currentScreen(), 1);
        if (!row.empty() && row.find("Select Club") == std::string::npos) said = row;
    };
    backend.keySource = [&]() -> std::string {
        if (next < keys.size()) return keys[next++];
        con::ScreenState& screen = con::currentConsole().screen;
        if (!showsClubPrompt(screen)) {
            stopped = said.empty() ? robot::screenRow(screen, 1) : said;
            throw Reached{};
        }
        // The ball marker the game draws where a ball lies: a 3x3 block of colour 3.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) con::setPixel(g.teeX + dx, g.teeY + dy, 3);
        shown = screen;
        throw Reached{};
    };
    robot::RunSetup setup;
    setup.folder = disk.string();
    setup.home = home.path.string();
    setup.backend = &backend;
    setup.state = &g;
    try {
        const robot::Outcome outcome = robot::runGame(setup);
        throw std::runtime_error(
            "hole " + number + ": the game ended before the hole (" +
            (outcome.internal.empty() ? con::errorName(outcome.error) : outcome.internal) + ")");
    } catch (const Reached&) {}
    if (!stopped.empty())
        throw std::runtime_error("hole " + number + ": the game stopped at \"" + escaped(stopped) +
                                 "\"");
    return shown;
}

}  // namespace course
