// The club menus: keys, the selected club's yardage and name, and where the name stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "setup/setup.h"
#include "setup/setup_phases.h"
#include "support/screen_reader.h"
#include "support/started_state.h"
#include "support/test_console.h"

namespace {

using glen::Phase;

struct ClubRun {
    Phase phase;
    glen::GameState g;
};

ClubRun chooseWith(const std::string& keys) {
    harness::TestConsole console(keys);
    con::setGraphicsMode();
    ClubRun run{Phase::HoleSetUp, harness::startedState()};
    run.phase = glen::chooseClub(run.g);
    return run;
}

TEST(ChooseClubTest, KeysToClubs) {
    struct Case {
        const char* keys;
        float yards;
        const char* name;
    };
    const Case cases[] = {
        {"p", 30, "Putter"},
        {"P", 30, "Putter"},
        {"w1", 250, "Wood No. 1"},
        {"W5", 190, "Wood No. 5"},
        {"i1", 190, "Iron No. 1"},
        {"i9", 110, "Iron No. 9"},
        {"ip", 100, "Pitching Wedge"},
        {"IS", 80, "Sand Wedge"},
        // Keys outside a menu do nothing: S and R at the type menu, 6 and S at the wood menu,
        // 0 at the iron menu, an arrow key anywhere.
        {"srx{Up}w6s{Up}3", 215, "Wood No. 3"},
        {"i0{Up}{Esc}q5", 150, "Iron No. 5"},
    };
    for (const Case& c : cases) {
        ClubRun run = chooseWith(c.keys);
        EXPECT_EQ(run.phase, Phase::Aiming) << c.keys;
        EXPECT_EQ(run.g.shotLength, c.yards) << c.keys;
        EXPECT_EQ(run.g.clubName, c.name) << c.keys;
    }
}

TEST(ChooseClubTest, RAtANumberMenuRestartsTheStroke) {
    for (const char* keys : {"wr", "iR"}) {
        harness::TestConsole console(keys);
        con::setGraphicsMode();
        glen::GameState g = harness::startedState();
        con::moveCursor(21, 6);
        con::printText("* SELECTED *");
        EXPECT_EQ(glen::chooseClub(g), Phase::StrokeRestart) << keys;
        EXPECT_EQ(harness::screenText(21), std::string(40, ' '));
        EXPECT_EQ(harness::screenText(18, 2, 12), keys[0] == 'w' ? "Select WOOD:" : "Select IRON:");
    }
}

TEST(ChooseClubTest, SelectedClubIsShownCentred) {
    struct Case {
        const char* keys;
        int column;
        const char* name;
    };
    const Case cases[] = {{"p", 9, "Putter"},
                          {"w2", 7, "Wood No. 2"},
                          {"ip", 5, "Pitching Wedge"},
                          {"is", 7, "Sand Wedge"}};
    for (const Case& c : cases) {
        harness::TestConsole console(c.keys);
        con::setGraphicsMode();
        glen::GameState g = harness::startedState();
        glen::chooseClub(g);
        std::string name = c.name;
        EXPECT_EQ(harness::screenText(21, 6, 12), "* SELECTED *");
        EXPECT_EQ(harness::screenText(22, c.column, static_cast<int>(name.size())), name) << c.keys;
        EXPECT_EQ(harness::screenText(22, c.column - 1, 1), " ");
        // The menu rows are cleared once the club is chosen.
        EXPECT_EQ(harness::screenText(18, 2, 20), std::string(20, ' '));
    }
}

TEST(ClubMenuTest, RowsAndUnderlines) {
    harness::TestConsole console;
    con::setGraphicsMode();
    struct Case {
        void (*show)();
        const char* title;
        const char* keys;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {glen::showClubTypeMenu, "Select Club:", "<W>  <I>  <P>", {39, 79, 119}},
        {glen::showWoodMenu, "Select WOOD:", " 1 2 3 4 or 5", {39, 55, 71, 88, 127}},
        {glen::showIronMenu, "Select IRON:", "1-9, P or S", {31, 46, 71, 111}},
    };
    for (const Case& c : cases) {
        c.show();
        EXPECT_EQ(harness::screenText(18, 1, 21), " " + std::string(c.title) + std::string(8, ' '));
        std::string keys = c.keys;
        EXPECT_EQ(harness::screenText(19, 5, static_cast<int>(keys.size())), keys);
        std::vector<int> underline;
        for (int x = 0; x < 320; ++x) {
            if (harness::pixel(x, 152) == 1) underline.push_back(x);
        }
        std::vector<int> expected;
        for (int start : c.starts) {
            for (int x = start; x <= start + 7; ++x) expected.push_back(x);
        }
        EXPECT_EQ(underline, expected) << c.title;
    }
}

TEST(ClubMenuTest, FlagMarkerIsRedrawnWhileTheTypeMenuWaits) {
    harness::TestConsole console("xp");
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    glen::drawFlagMarker(g);
    std::vector<std::pair<int, int>> flag;
    for (int y = 130; y < 150; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (harness::pixel(x, y) == 3) flag.emplace_back(x, y);
        }
    }
    // The small triangle at the panel's left edge: (0, 136) down to (0, 142), out to x 3.
    EXPECT_EQ(flag.front(), std::make_pair(0, 136));
    for (auto [x, y] : flag) {
        EXPECT_LE(x, 3);
        EXPECT_GE(y, 136);
        EXPECT_LE(y, 142);
    }
    // Overdrawn, it comes back at the next pass of the wait.
    con::fillBox(0, 130, 7, 150, 0);
    glen::chooseClub(g);
    std::vector<std::pair<int, int>> again;
    for (int y = 130; y < 150; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (harness::pixel(x, y) == 3) again.emplace_back(x, y);
        }
    }
    EXPECT_EQ(again, flag);
}

// A live keyboard on which nobody types for a few polls; each wait erases the flag marker
// and notes whether the pass before had drawn it.
TEST(ClubMenuTest, FlagMarkerIsDrawnOnEveryPassOfTheWait) {
    harness::TestConsole console;
    int quietPolls = 3;
    std::vector<int> markerSeen;
    con::HeadlessBackend& k = console.backend;
    k.live = true;
    k.keySource = [&] { return quietPolls > 0 ? "" : "p"; };
    k.hooks.onIdle = [&](const con::ScreenState&) {
        markerSeen.push_back(harness::pixel(0, 136));
        con::fillBox(0, 130, 7, 150, 0);
        --quietPolls;
    };
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    EXPECT_EQ(glen::chooseClub(g), Phase::Aiming);
    // The first wait comes before any pass; every empty poll was followed by the marker.
    EXPECT_EQ(markerSeen, (std::vector<int>{0, 3, 3}));
    EXPECT_EQ(harness::pixel(0, 136), 3);
}

}  // namespace
