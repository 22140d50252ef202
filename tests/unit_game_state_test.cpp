// The game state's helpers: number texts, table rows, rounding, the state as JSON.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/error.h"
#include "state/game_state.h"

namespace {

// Pins down the helpers that the rest of the game builds on: number texts, rounding to an integer,
// checked access to the hole and card tables, and the JSON form of the state. The table access
// follows the rounding rule, so a fractional hole number picks the nearest row and fails with
// error 9 when that row does not exist. The JSON tests parse what stateJson returns and look at
// names, sizes and awkward texts. The last test fixes the two pointer steps to the exact float
// values.
TEST(GameState, TrimmedNumberText) {
    const std::pair<float, const char*> cases[] = {{0, "0"},   {7, "7"},     {12, "12"},
                                                   {18, "18"}, {123, "123"}, {2.5f, "2.5"}};
    for (auto [value, text] : cases) EXPECT_EQ(glen::trimmedNumberText(value), text) << value;
}

// Results stay within -32768 to 32767. Halves go to the even neighbour, so 1.5 and 2.5 both give
// 2. For 32767.5 that neighbour would be 32768, which is out of range, so the result is held at
// 32767. NaN gives 0.
TEST(GameState, RoundToIntegerHalvesToEvenAndSaturates) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> cases[] = {
        {0.5f, 0},           {1.5f, 2},
        {2.5f, 2},           {-0.5f, 0},
        {-1.5f, -2},         {-2.5f, -2},
        {2.4999f, 2},        {-7.6f, -8},
        {32767.4f, 32767},   {32767.5f, 32767},
        {-32768.4f, -32768}, {40000, 32767},
        {-40000, -32768},    {inf, 32767},
        {-inf, -32768},      {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (auto [value, expected] : cases) EXPECT_EQ(glen::roundToInteger(value), expected) << value;
}

TEST(GameState, TableRowsOutsideZeroToNineteenAreErrorNine) {
    glen::GameState g;
    g.courseHoles[19][1] = "nineteen";
    g.cardRows[0][1] = "zero";
    EXPECT_EQ(glen::holeRow(g, 19)[1], "nineteen");
    EXPECT_EQ(glen::holeRow(g, 19.4f)[1], "nineteen");
    EXPECT_EQ(glen::cardRow(g, 0)[1], "zero");
    EXPECT_EQ(glen::cardRow(g, -0.5f)[1], "zero");  // the nearest row, halves to even
    // Comparing addresses shows that the helpers return the state's own row and not a copy, so a
    // write through the result reaches the table.
    EXPECT_EQ(&glen::holeRow(g, 7), &g.courseHoles[7]);
    EXPECT_EQ(&glen::cardRow(g, 7), &g.cardRows[7]);
    // The edges follow the rounding: 19.5 goes to 20 and -0.6 to -1, both outside the table. NaN
    // must fail as well, although roundToInteger turns it into 0, which would be a valid row.
    const float bad[] = {20,
                         19.5f,
                         -1,
                         -0.6f,
                         1e9f,
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    // Gives the number of the console error that the call throws, or 0 when it returns normally.
    // Any other exception passes through and fails the test.
    auto errorOf = [](auto&& f) {
        try {
            f();
        } catch (const con::ConsoleError& e) { return e.number; }
        return 0;
    };
    for (float hole : bad) {
        EXPECT_EQ(errorOf([&] { glen::holeRow(g, hole); }), 9) << hole;
        EXPECT_EQ(errorOf([&] { glen::cardRow(g, hole); }), 9) << hole;
    }
}

TEST(GameState, JsonHoldsEveryFieldUnderItsName) {
    glen::GameState g;
    g.playerName = "ANN";
    g.handicap = 7.5f;
    g.clubYards[16] = 30;
    g.courseHoles[1][7] = "4";
    g.cardRows[3][2] = "*";
    g.distanceToPin = -12;
    nlohmann::json j = nlohmann::json::parse(glen::stateJson(g));
    const char* names[] = {
        "keyPressed",
        "palette",
        "dataDrive",
        "courseName",
        "courseHoleCount",
        "playerName",
        "handicap",
        "clubYards",
        "blankLine",
        "ballShape",
        "flagShape",
        "titleLabel",
        "PI",
        "startHole",
        "lastHole",
        "currentHole",
        "holeLabel",
        "roundStrokes",
        "roundStrokesText",
        "lastFinishedHole",
        "cardRowCount",
        "courseHoles",
        "cardRows",
        "teeX",
        "teeY",
        "pinX",
        "pinY",
        "holeLength",
        "holePar",
        "lengthText",
        "parText",
        "holeStrokes",
        "holeStrokesText",
        "distanceToPin",
        "resultMessage",
        "resultMark",
        "ballX",
        "ballY",
        "shotX",
        "shotY",
        "lieByte",
        "clubName",
        "shotLength",
        "shotPower",
        "aimAngle",
        "pointerEndAngle",
        "fineAim",
        "aimModeMark",
        "aimDegrees",
        "overlayScreen",
        "penaltyTaken",
        "pinOffsetX",
        "pinOffsetY",
        "greenBallX",
        "greenBallY",
        "answerText",
    };
    // Equal sizes together with the name check below make the two sets the same: a field added to
    // the JSON but not to this list fails here.
    EXPECT_EQ(j.size(), std::size(names));
    for (const char* name : names) EXPECT_TRUE(j.contains(name)) << name;
    EXPECT_EQ(j["playerName"], "ANN");
    EXPECT_EQ(j["handicap"], 7.5);
    EXPECT_EQ(j["distanceToPin"], -12);
    // The tables are written whole, with row 0 and unused entries included, so an index in the
    // JSON is the same as in the state. Index 16 therefore needs 17 entries.
    ASSERT_EQ(j["clubYards"].size(), 17u);
    EXPECT_EQ(j["clubYards"][16], 30);
    ASSERT_EQ(j["courseHoles"].size(), 20u);
    EXPECT_EQ(j["courseHoles"][1].size(), 8u);
    EXPECT_EQ(j["courseHoles"][1][7], "4");
    ASSERT_EQ(j["cardRows"].size(), 20u);
    EXPECT_EQ(j["cardRows"][3], (std::vector<std::string>{"", "", "*"}));
    for (const char* text : {"keyPressed", "dataDrive", "holeLabel", "aimModeMark", "answerText"})
        EXPECT_TRUE(j[text].is_string()) << text;
}

TEST(GameState, JsonSurvivesAnyBytesInATextAndAnExtendedKey) {
    glen::GameState g;
    // These bytes are not valid UTF-8, which the JSON library refuses to write by default. The
    // test asks for a parseable string and leaves open what stands in for the bytes.
    g.playerName = "\xff\xfe";
    // The length is given because a string built from the bare literal would stop at the leading
    // zero byte and lose the H.
    g.keyPressed = std::string("\0H", 2);
    nlohmann::json j = nlohmann::json::parse(glen::stateJson(g));
    EXPECT_EQ(j["keyPressed"], std::string("\0H", 2));
    EXPECT_TRUE(j["playerName"].is_string());
}

}  // namespace

namespace {

TEST(GameState, PointerStepsAreTheRunTimeQuotients) {
    volatile float pi = 3.141593f;  // computed at run time, as the game does from its PI
    // The comparison is exact, with no tolerance, so the constants must match the float division
    // to the last bit. A coarse step is 180 / 22.5 = 8 degrees, a fine step 1 degree.
    EXPECT_EQ(glen::COARSE_STEP, pi / 22.5f);
    EXPECT_EQ(glen::FINE_STEP, pi / 180.0f);
}

}  // namespace
