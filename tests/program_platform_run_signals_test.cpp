// A hang-up, Ctrl+C or a terminate ends the game as its own quitting does: the round is stored
// at the club-type question, the point stored last is kept anywhere else, and the status is
// 128 + the signal's number.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>

#include "platform/run/run.h"
#include "program/round.h"
#include "support/mini_course.h"
#include "support/temp_folder.h"

namespace {

// The whole program on MINI; the signal is raised when the script's {snap now} is taken, that
// is at the poll for the key after the keys before it.
int runUntilSignal(const harness::MiniCourse& mini, const std::string& keys, int signal) {
    harness::TempDir io;
    harness::writeFile(io.path / "keys", keys + "{snap now}");
    std::vector<std::string> args = {"--headless", "--keys", (io.path / "keys").string(), "--dump",
                                     (io.path / "dump").string()};
    const std::vector<std::string> course = mini.options();
    args.insert(args.end(), course.begin(), course.end());
    glen::GameState g;
    bool raised = false;
    con::Program program{"glenbrassie",
                         [&] { glen::runGame(g); },
                         [&] {
                             if (!raised) std::raise(signal);
                             raised = true;
                             return glen::stateJson(g);
                         },
                         nullptr,
                         nullptr,
                         [&] { glen::storeRound(g); }};
    std::ostringstream out, errors;
    return con::runProgram(program, args, out, errors);
}

TEST(RunSignals, EndTheGameAsQuittingDoes) {
    const std::string earlier = " 0 , 0 ,BOB, 0 \r\n";
    const struct {
        const char* what;
        std::string keys;
        int signal;
        std::string stored;  // CONTINUE.GME afterwards; "" for none
    } cases[] = {
        {"at the club-type question the round is stored", harness::NEW_GAME_KEYS, SIGTERM,
         " 0 , 0 ,ANN, 0 \r\n"},
        {"a hang-up there too", harness::NEW_GAME_KEYS, SIGHUP, " 0 , 0 ,ANN, 0 \r\n"},
        {"mid-stroke the point stored last is kept", harness::NEW_GAME_KEYS + "w1", SIGINT,
         earlier},
        {"at the start-up nothing is stored", "n1 ", SIGTERM, earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        harness::MiniCourse mini;
        harness::writeFile(mini.file("CONTINUE.GME"), earlier);
        EXPECT_EQ(runUntilSignal(mini, c.keys, c.signal), 128 + c.signal);
        EXPECT_EQ(harness::readFile(mini.file("CONTINUE.GME")), c.stored);
    }
}

}  // namespace
