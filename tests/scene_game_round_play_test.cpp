// Whole rounds on the MINI course, headless: every hole is closed by the nine-stroke rule with
// short putts straight up the picture, so the round's course does not depend on the shot model.
#include <deque>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program/round.h"
#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/recorded_console.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace {

using harness::MiniCourse;
using harness::screenLine;

constexpr int SCRIPT_USED_UP = 3;

// Nine strokes of the putter at a tenth of its power, then A at the end of the hole.
std::string nineStrokeHole() {
    std::string keys;
    for (int i = 0; i < 9; ++i) keys += "p{Enter}1";
    return keys + "a";
}

const std::string TO_RANGE = "n1 10{Enter}nANN{Enter}n";

void expectSummary(const std::string& text, const std::string& lastHole,
                   const std::string& strokes) {
    EXPECT_EQ(screenLine(text, 1), "      You finished " + lastHole + " Holes at the       ");
    EXPECT_EQ(screenLine(text, 2), "          MINI Country Club             ");
    EXPECT_EQ(screenLine(text, 3).substr(0, 29 + strokes.size()),
              "         with a score of " + strokes + ".   ");
    EXPECT_EQ(screenLine(text, 7), "        To QUIT, press <Esc>ape         ");
}

TEST(Round, FromTheStartHoleToTheLastHoleThenTheSummary) {
    MiniCourse mini;
    harness::Result r = mini.run(TO_RANGE + "1{Enter}2{Enter}" + nineStrokeHole() + "{snap hole2}" +
                                 nineStrokeHole());
    EXPECT_EQ(r.status, SCRIPT_USED_UP);
    EXPECT_EQ(screenLine(r.text("hole2"), 1).substr(0, 11), " MINI     2");
    nlohmann::json hole2 = r.json("hole2")["state"];
    EXPECT_EQ(hole2["ballX"], 40);
    EXPECT_EQ(hole2["holeStrokes"], 0);
    EXPECT_EQ(hole2["cardRows"][1], (std::vector<std::string>{"", "9", ""}));

    expectSummary(r.text(), "2", "18");
    nlohmann::json s = r.json()["state"];
    EXPECT_EQ(s["lastFinishedHole"], 2);
    EXPECT_EQ(s["cardRowCount"], 2);
    EXPECT_EQ(s["currentHole"], 3);
    EXPECT_EQ(s["cardRows"][2], (std::vector<std::string>{"", "9", ""}));
}

TEST(Round, OneHoleRound) {
    MiniCourse mini;
    harness::Result r = mini.run(TO_RANGE + "2{Enter}2{Enter}" + nineStrokeHole());
    expectSummary(r.text(), "2", "9");
    EXPECT_EQ(r.json()["state"]["cardRowCount"], 1);
}

// The mended end: a last hole below the start hole used to walk on past the course's last hole
// into "File Not Found.....".
TEST(Round, EndsAtTheCoursesLastHoleWhenTheLastHoleIsBelowTheStart) {
    MiniCourse mini;
    harness::Result r = mini.run(TO_RANGE + "2{Enter}1{Enter}" + nineStrokeHole());
    EXPECT_EQ(r.status, SCRIPT_USED_UP);
    expectSummary(r.text(), "2", "9");
}

TEST(Round, SummaryKeys) {
    MiniCourse mini;
    const std::string round = TO_RANGE + "2{Enter}2{Enter}" + nineStrokeHole();
    // Other keys do nothing; Esc and a no keep the summary, with the question on row 1.
    harness::Result no = mini.run(round + "x{Esc}n{Enter}{snap no}q");
    EXPECT_EQ(no.status, SCRIPT_USED_UP);
    EXPECT_EQ(screenLine(no.text("no"), 1), "Want to Quit (Y/N) ? n                  ");
    EXPECT_EQ(screenLine(no.text("no"), 2), "          MINI Country Club             ");

    // Space shows the score card, and the next key goes back to the summary.
    harness::Result card = mini.run(round + " {snap card}");
    EXPECT_NE(screenLine(card.text("card"), 1), "      You finished 2 Holes at the       ");
    harness::Result back = mini.run(round + " {snap card}{Enter}");
    expectSummary(back.text(), "2", "9");

    harness::Result yes = mini.run(round + "{Esc}y{Enter}");
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(screenLine(yes.text(), 1), "We hope you enjoyed Glenbrassie         ");
    EXPECT_EQ(screenLine(yes.text(), 3), "Returning to system...                  ");
}

TEST(Round, ContinuedGameStartsAfterTheLastFinishedHoleAndEndsAtTheCoursesLastHole) {
    MiniCourse mini;
    harness::writeFile(mini.file("CONTINUE.GME"), " 1 , 1 ,BOB, 9 \r\n9\r\n\r\n");
    harness::Result r = mini.run("n1 10{Enter}y{snap resumed}n{snap tee}" + nineStrokeHole());
    std::string t = r.text("resumed");
    EXPECT_EQ(screenLine(t, 7).substr(0, 22), "     Game Continuation");
    EXPECT_EQ(screenLine(t, 11).substr(0, 39), "Do you wish to review Club-Values (Y/N)");
    EXPECT_EQ(screenLine(t, 8), std::string(40, ' ')) << "no name question";

    nlohmann::json tee = r.json("tee")["state"];
    EXPECT_EQ(tee["playerName"], "BOB");
    EXPECT_EQ(tee["currentHole"], 2);
    EXPECT_EQ(tee["lastHole"], 0);
    EXPECT_EQ(tee["startHole"], 0);
    EXPECT_EQ(tee["holeStrokes"], 0);
    EXPECT_EQ(tee["ballX"], 40);
    EXPECT_EQ(screenLine(r.text("tee"), 1).substr(0, 11), " MINI     2");

    EXPECT_EQ(r.status, SCRIPT_USED_UP);
    expectSummary(r.text(), "2", "18");
}

TEST(Round, ContinuedGameWithoutItsFileIsFileNotFound) {
    MiniCourse mini;
    harness::Result r = mini.run("n1 10{Enter}y{snap error}e");
    EXPECT_EQ(screenLine(r.text("error"), 1), "<S>ave for restart or <E>nd             ");
    EXPECT_EQ(r.status, 0);
}

// Every stroke and every hole comes back to the club choice at the same depth of the stack.
TEST(Round, StackDoesNotGrowFromStrokeToStrokeOrHoleToHole) {
    MiniCourse mini;
    std::string script = TO_RANGE + "1{Enter}2{Enter}" + nineStrokeHole() + nineStrokeHole();
    std::deque<std::string> keys;
    // The same keys, one by one, for a backend of our own ({Enter} is a carriage return).
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script.compare(i, 7, "{Enter}") == 0) {
            keys.push_back("\r");
            i += 6;
        } else {
            keys.push_back(std::string(1, script[i]));
        }
    }
    harness::RecordedConsole rc(keys, mini.dir.path);
    glen::GameState g;
    EXPECT_EQ(harness::outcome([&] { glen::runGame(g); }), "keys used up");
    EXPECT_EQ(g.lastFinishedHole, 2);
    std::set<std::uintptr_t> depths;
    int clubChoices = 0;
    for (const auto& [key, depth] : rc.taken)
        if (key == "p") {
            depths.insert(depth);
            ++clubChoices;
        }
    EXPECT_EQ(clubChoices, 18);
    EXPECT_EQ(depths.size(), 1u);
}

}  // namespace

namespace {

// Whether the round would be lost if the program ended where the keys run out: the window asks
// before closing then. Not at the start-up, from the first hole on, not once stored (until the
// next stroke), not at the summary.
TEST(Round, TellsTheConsoleWhetherTheRoundIsUnstored) {
    struct Case {
        std::string name, keys;
        bool unsaved;
    };
    const std::vector<Case> cases = {
        {"start-up", "n1 10{Enter}", false},
        {"first hole", harness::NEW_GAME_KEYS, true},
        {"stored, not quitting", harness::NEW_GAME_KEYS + "gy{Enter}n{Enter}", false},
        {"declined to store", harness::NEW_GAME_KEYS + "gn{Enter}n{Enter}", true},
        {"a stroke after storing", harness::NEW_GAME_KEYS + "gy{Enter}n{Enter}p{Enter}1", true},
        {"summary", TO_RANGE + "1{Enter}1{Enter}" + nineStrokeHole(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniCourse mini;
        std::deque<std::string> keys;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            if (c.keys.compare(i, 7, "{Enter}") == 0) {
                keys.push_back("\r");
                i += 6;
            } else {
                keys.push_back(std::string(1, c.keys[i]));
            }
        }
        harness::RecordedConsole rc(keys, mini.dir.path);
        glen::GameState g;
        EXPECT_EQ(harness::outcome([&] { glen::runGame(g); }), "keys used up");
        EXPECT_EQ(rc.console.screen.unsavedWork, c.unsaved);
    }
}

}  // namespace
