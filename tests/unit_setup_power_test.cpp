// The power question: its keys in their order, the question's rows and underlines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "setup/setup_phases.h"
#include "support/screen_reader.h"
#include "support/started_state.h"
#include "support/test_console.h"

namespace {

using glen::Phase;

TEST(ChoosePowerTest, KeysToPower) {
    struct Case {
        const char* keys;
        Phase phase;
        float power;
    };
    const Case cases[] = {
        {"1", Phase::Stroke, 0.1f},
        {"5", Phase::Stroke, 0.5f},
        {"9", Phase::Stroke, 0.9f},
        {"f", Phase::Stroke, 1.0f},
        {"F", Phase::Stroke, 1.0f},
        // No zero power; quit and save are not offered here; an arrow key is no digit.
        {"0qQgG{Esc}{Down}3", Phase::Stroke, 0.3f},
        {"r", Phase::StrokeRestart, 0.0f},
        {"R", Phase::StrokeRestart, 0.0f},
    };
    for (const Case& c : cases) {
        harness::TestConsole console(c.keys);
        con::setGraphicsMode();
        glen::GameState g = harness::startedState();
        EXPECT_EQ(glen::choosePower(g), c.phase) << c.keys;
        EXPECT_EQ(g.shotPower, c.power) << c.keys;
    }
}

TEST(ChoosePowerTest, QuestionAndUnderlines) {
    harness::TestConsole console("r");
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    con::moveCursor(21, 6);
    con::printText("* SELECTED *");
    glen::choosePower(g);
    EXPECT_EQ(harness::screenText(18, 2, 11), "How Hard..?");
    EXPECT_EQ(harness::screenText(19, 6, 11), "1-9 or Full");
    std::vector<int> underline;
    for (int x = 0; x < 320; ++x) {
        if (harness::pixel(x, 152) == 1) underline.push_back(x);
    }
    std::vector<int> expected;
    for (int start : {39, 55, 95}) {
        for (int x = start; x <= start + 7; ++x) expected.push_back(x);
    }
    EXPECT_EQ(underline, expected);
    // R cleared the middle-left rows, and only those.
    EXPECT_EQ(harness::screenText(21), std::string(40, ' '));
}

}  // namespace
