// The robot's keys, typed into the game's own menus: each club's keys choose that club, the
// pointer keys turn the pointer to the angle asked for, and a putt types the feet to the cup.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "robot/keys.h"
#include "setup/setup_phases.h"
#include "support/started_state.h"
#include "support/test_console.h"

namespace {

// A test console whose keyboard types `keys`, one at each poll (the menus drop keys typed
// ahead), then nothing.
void typeInto(harness::TestConsole& console, const std::vector<std::string>& keys) {
    console.backend.keySource = [keys, next = std::size_t{0}]() mutable {
        return next < keys.size() ? keys[next++] : std::string();
    };
}

TEST(RobotKeys, EachClubsKeysChooseThatClub) {
    for (int club = 0; club < glen::CLUB_COUNT; ++club) {
        SCOPED_TRACE(club);
        harness::TestConsole console;
        con::setGraphicsMode();
        glen::GameState g = harness::startedState();
        for (int c = 0; c < glen::CLUB_COUNT; ++c)
            g.clubYards[static_cast<std::size_t>(c)] = static_cast<float>(300 + c);
        typeInto(console, robot::clubKeys(club));
        EXPECT_EQ(glen::chooseClub(g), glen::Phase::Aiming);
        EXPECT_EQ(g.shotLength, 300 + club);
    }
}

TEST(RobotKeys, PointerKeysTurnThePointerToTheAngle) {
    // Screen angles in degrees: 0 points right, 90 down, -90 up; both ways round and the seams.
    const double targets[] = {-90, -89.4, -45, 0, 0.4, 37, 90, 135.6, 179, 180, 181, 269, -91};
    for (double degrees : targets) {
        SCOPED_TRACE(degrees);
        const double angle = degrees * M_PI / 180;
        const std::vector<std::string> keys = robot::pointerKeys(angle);
        ASSERT_EQ(keys.back(), con::KEY_ENTER);
        harness::TestConsole console;
        con::setGraphicsMode();
        glen::GameState g = harness::startedState();
        typeInto(console, keys);
        EXPECT_EQ(glen::aimStroke(g), glen::Phase::Power);
        EXPECT_EQ(g.aimAngle, robot::pointerAngle(g, keys));  // the robot works it as the game
        // To the nearest degree, whichever turn of the circle the game holds it in.
        const double off = std::remainder(g.aimAngle - angle, 2 * M_PI) * 180 / M_PI;
        EXPECT_LE(std::abs(off), 0.5 + 1e-3);
    }
}

TEST(RobotKeys, APuttTypesTheFeetToTheCup) {
    glen::GameState g = harness::startedState();
    g.pinX = g.pinY = 100;
    g.ballY = 100.5f;
    struct Case {
        float ballX;
        std::vector<std::string> feet;
    };
    const Case cases[] = {
        {100.5f + 19.8855f, {"1", "0", ".", "0", "\r"}},  // 10 feet to the right of the cup
        {100.5f, {"0", ".", "1", "\r"}},                  // on the cup: the shortest putt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ballX);
        g.ballX = c.ballX;
        const std::vector<std::string> keys = robot::puttKeys(g);
        const std::vector<std::string> aim =
            robot::pointerKeys(std::atan2(g.pinY + 0.5 - g.ballY, g.pinX + 0.5 - g.ballX));
        ASSERT_EQ(keys.size(), aim.size() + c.feet.size());
        EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + aim.size()), aim);
        EXPECT_EQ(std::vector<std::string>(keys.begin() + aim.size(), keys.end()), c.feet);
    }
}

}  // namespace
