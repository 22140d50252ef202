// The direction pointer: the figures of its steps, the snap and the wrap, the mode mark, and
// the drawing against the reference pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "setup/setup_phases.h"
#include "support/screen_reader.h"
#include "support/started_state.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using glen::Phase;

std::string repeat(const std::string& keys, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += keys;
    return s;
}

struct AimRun {
    Phase phase;
    glen::GameState g;
};

// Aims with these keys; the last figure shown stays in aimDegrees after Enter.
AimRun aimWith(const std::string& keys) {
    harness::TestConsole console(keys);
    con::setGraphicsMode();
    AimRun run{Phase::HoleSetUp, harness::startedState()};
    run.phase = glen::aimStroke(run.g);
    return run;
}

TEST(AimStrokeTest, FiguresOfTheSteps) {
    struct Case {
        std::string keys;
        int degrees;
    };
    const Case cases[] = {
        {"", 90},
        {repeat("<", 4), 122},
        {repeat(".", 4), 122},
        {repeat("<", 11), 178},
        {repeat("<", 12), -180},  // across the right-hand side: snapped to pointing right
        {repeat("<", 13), -172},
        {repeat("<", 12) + ">", 172},  // back across: wrapped
        {repeat(">", 4), 58},
        {",", 82},
        {"f,", 89},
        {"f.", 91},
        {"f<", 98},  // "<" and ">" stay coarse in fine mode
        {"f>", 82},
        {"ff,", 82},
        {"F" + repeat(",", 3) + "F,", 79},
        {repeat(">", 34), 90 - 34 * 8 + 360},  // round past straight down and left
        {"x{Up}0q", 90},                       // other keys do nothing
    };
    for (const Case& c : cases) {
        AimRun run = aimWith(c.keys + "{Enter}");
        EXPECT_EQ(run.phase, Phase::Power) << c.keys;
        EXPECT_EQ(run.g.aimDegrees, c.degrees) << c.keys;
        EXPECT_LT(run.g.aimAngle, 0) << c.keys;
        EXPECT_GT(run.g.aimAngle, -2 * run.g.PI) << c.keys;
        EXPECT_EQ(run.g.pointerEndAngle, run.g.aimAngle) << c.keys;
        EXPECT_EQ(run.g.aimModeMark, " ");
    }
}

TEST(AimStrokeTest, AHeldKeyTurnsTheNeedleOneStepADrawing) {
    // Three "<" typed ahead of the first poll: one is read, the rest are dropped.
    harness::TestConsole console;
    console.headless().typedAhead = {"<", "<", "<"};
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    EXPECT_THROW(glen::aimStroke(g), con::ProgramEnd);  // no key is left for the next wait
    EXPECT_EQ(g.aimDegrees, 98);
}

TEST(AimStrokeTest, SnappedAngleIsTheFixedValue) {
    AimRun run = aimWith(repeat("<", 12) + "{Enter}");
    EXPECT_EQ(run.g.aimAngle, -0.001f - glen::PI_START * 2.0f + 0.0011f);
}

TEST(AimStrokeTest, ScreenWhileAimingAndAfterEnter) {
    harness::TestConsole console("ff.");
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    EXPECT_THROW(glen::aimStroke(g), con::ProgramEnd);  // the script ends at the next key
    EXPECT_EQ(harness::screenText(18, 2, 16), "Set Direction...");
    EXPECT_EQ(harness::screenText(19, 2, 18), "then press <Enter>");
    EXPECT_EQ(harness::screenText(1, 20, 4), " 98 ");
    EXPECT_EQ(harness::screenText(1, 40, 1), "C");
    EXPECT_EQ(g.fineAim, 0);
}

TEST(AimStrokeTest, EnterBlanksTheFigureThePromptAndTheMark) {
    harness::TestConsole console("f<{Enter}");
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    EXPECT_EQ(glen::aimStroke(g), Phase::Power);
    EXPECT_EQ(harness::screenText(1), std::string(40, ' '));
    // The prompt area left of the pointer is empty again.
    EXPECT_EQ(harness::screenText(18, 1, 21), std::string(21, ' '));
    EXPECT_EQ(harness::screenText(19, 1, 21), std::string(21, ' '));
}

TEST(AimStrokeTest, RRestartsAndLeavesThePointer) {
    harness::TestConsole console("<<r");
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    con::moveCursor(21, 6);
    con::printText("* SELECTED *");
    EXPECT_EQ(glen::aimStroke(g), Phase::StrokeRestart);
    EXPECT_EQ(harness::screenText(21, 1, 21), std::string(21, ' '));
    EXPECT_EQ(harness::screenText(1, 20, 4), " 106");
    EXPECT_EQ(harness::screenText(1, 40, 1), "C");
    EXPECT_EQ(harness::pixel(199, 155), 1);  // the needle's centre
}

// The pointer against the reference renderings: ring and needle in the centre box.
TEST(AimStrokeTest, PointerMatchesTheReferences) {
    struct Case {
        std::string keys;
        const char* reference;
    };
    const Case cases[] = {
        {"", "pointer-up.fb"},
        {repeat("<", 4), "pointer-cw4.fb"},
        {repeat("<", 11), "pointer-cw11.fb"},
        {repeat(">", 4), "pointer-ccw4.fb"},
        {repeat("<", 12), "pointer-right.fb"},
    };
    for (const Case& c : cases) {
        harness::TestConsole console(c.keys + "{Enter}");
        con::setGraphicsMode();
        glen::GameState g = harness::startedState();
        glen::aimStroke(g);
        std::string bytes = harness::readFile(std::string(GLEN_REFERENCE_DIR) + "/" + c.reference);
        ASSERT_EQ(bytes.size(), 16384u);
        std::vector<std::uint8_t> ref(bytes.begin(), bytes.end());
        int differences = 0;
        for (int y = 132; y <= 177; ++y) {
            for (int x = 172; x <= 226; ++x) {
                if (harness::pixel(x, y) != harness::pixelOf(ref, x, y)) ++differences;
            }
        }
        EXPECT_EQ(differences, 0) << c.reference;
    }
}

}  // namespace
