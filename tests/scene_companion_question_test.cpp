// The question on the screen and the keys that answer it, for every question of the game, each
// reached by a key script on the MINI course; the companion's score, hole and spoiled-stroke
// lines; and the putting advice worked from the game's own formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "companion/companion.h"
#include "green/green.h"
#include "platform/run/companion.h"
#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "platform/run/run_backend.h"
#include "robot/game_run.h"
#include "robot/keys.h"
#include "shot/stroke_clock.h"
#include "support/temp_folder.h"

namespace {

using glen::Question;

// What the companion says when the game next waits for a key the script does not have, and the
// frame buffer then.
struct Seen {
    glen::Companion companion;
    con::FrameBuffer frame{};
    glen::GameState state;
};

Seen runTo(const std::string& script, const std::string& time = "10:00:30",
           bool askCompanion = true) {
    harness::TempDir dir;
    harness::copyFixture("mini", dir.path);
    con::HeadlessBackend backend;
    glen::GameState g;
    std::optional<Seen> seen;
    backend.hooks.onIdle = [&](const con::ScreenState& screen) {
        if (seen) return;
        seen.emplace();
        if (askCompanion) seen->companion = glen::companionFor(g, con::readScreen(screen));
        seen->frame = screen.frame;
    };
    auto run = std::make_shared<con::RunBackend>();
    run->script = con::parseKeyScript(script);
    robot::RunSetup setup;
    setup.folder = dir.path.string();
    setup.backend = &backend;
    setup.run = run;
    setup.state = &g;
    setup.time = time;
    const robot::Outcome outcome = robot::runGame(setup);
    EXPECT_TRUE(outcome.internal.empty()) << outcome.internal;
    if (!seen) {
        ADD_FAILURE() << "the game did not wait for a key";
        return {};
    }
    seen->state = g;
    return *seen;
}

std::vector<std::string> keyNames(const glen::Companion& c) {
    std::vector<std::string> names;
    for (const glen::AnswerKey& k : c.keys) names.push_back(k.key);
    return names;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& k : keys) text += con::keyScriptText(k);
    return text;
}

// Handicap 10 (class B), no continuation, ANN, no club review, holes 1 to 2.
const std::string START = "n1 10{Enter}nANN{Enter}n1{Enter}2{Enter}";
const std::string AIM_RIGHT = joined(robot::pointerKeys(0));  // ends with Enter
// Wood No. 1 full to the right: 125 of the 200 pixels to the pin; then Iron No. 6 (140 yards,
// 70 pixels) stops 5 pixels short, on the green.
const std::string TO_GREEN = START + "w1" + AIM_RIGHT + "f" + "i6" + AIM_RIGHT + "f";
std::string nineStrokes() {
    std::string keys;
    for (int i = 0; i < 9; ++i) keys += "p{Enter}1";
    return keys;
}

struct Case {
    const char* name;
    std::string script;
    Question question;
    std::vector<std::string> keys;  // the answer keys, in order
};

TEST(CompanionQuestion, EveryQuestionOfTheGameAndItsKeys) {
    const std::vector<std::string> overlay = {"H", "C", "V"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"palette", "", Question::Palette, {"Y", "N"}},
        {"data drive", "n", Question::DataDrive, {"1", "2", "3", "4"}},
        {"a refused drive", "nx", Question::DataDrive, {"1", "2", "3", "4"}},
        {"disk ready", "n1", Question::DiskReady, {"Space"}},
        {"hard drive", "nx3", Question::DiskReady, {"Space"}},
        {"handicap", "n1 ", Question::Handicap, {"B", "Enter"}},
        {"handicap typed", "n1 12", Question::Handicap, {"B", "Enter"}},
        {"continue", "n1 10{Enter}", Question::ContinueGame, {"Y", "N"}},
        {"name", "n1 10{Enter}n", Question::PlayerName, {"Enter"}},
        {"review clubs", "n1 10{Enter}nANN{Enter}", Question::ReviewClubs, {"Y", "N"}},
        {"club values", "n1 10{Enter}nANN{Enter}y", Question::ClubValues, {"C", "S", "Enter"}},
        {"club value", "n1 10{Enter}nANN{Enter}yc", Question::ClubValueEntry, {"Enter"}},
        {"start hole", "n1 10{Enter}nANN{Enter}n", Question::StartHole, {"Enter"}},
        {"start hole again", "n1 10{Enter}nANN{Enter}n9{Enter}", Question::StartHole, {"Enter"}},
        {"start hole redone", "n1 10{Enter}nANN{Enter}nx{Enter}", Question::StartHole, {"Enter"}},
        {"last hole", "n1 10{Enter}nANN{Enter}n1{Enter}", Question::LastHole, {"Enter"}},
        {"club type", START, Question::ClubType, with({"W", "I", "P"}, with(overlay, {"Q"}))},
        {"wood", START + "w", Question::WoodNumber, with({"1", "2", "3", "4", "5", "R"}, overlay)},
        {"iron", START + "i", Question::IronNumber,
         with({"1", "2", "3", "4", "5", "6", "7", "8", "9", "P", "S", "R"}, overlay)},
        {"direction", START + "p", Question::Direction,
         with({",", ".", "F", "Enter", "R"}, overlay)},
        {"fine direction", START + "pf", Question::Direction,
         with({",", ".", "F", ">", "<", "Enter", "R"}, overlay)},
        {"power", START + "p{Enter}", Question::Power,
         with({"1", "2", "3", "4", "5", "6", "7", "8", "9", "F", "R"}, overlay)},
        {"power reset", START + "p{Enter}r", Question::ClubType,
         with({"W", "I", "P"}, with(overlay, {"Q"}))},
        {"help over the club", START + "h", Question::Help, {"Enter"}},
        {"back from the help", START + "wh{Enter}", Question::WoodNumber,
         with({"1", "2", "3", "4", "5", "R"}, overlay)},
        {"card over the club", START + "c", Question::ScoreCard, {"Space"}},
        {"values over the power", START + "p{Enter}v", Question::ClubValues, {"C", "S", "Enter"}},
        {"save", START + "q", Question::SaveGame, {"Y", "N", "Enter"}},
        {"quit", START + "qn{Enter}", Question::QuitGame, {"Y", "N", "Enter"}},
        {"quit declined", START + "qn{Enter}n{Enter}", Question::ClubType,
         with({"W", "I", "P"}, with(overlay, {"Q"}))},
        {"on the green", TO_GREEN, Question::GreenArrival, with({"Space"}, overlay)},
        {"putt direction", TO_GREEN + " ", Question::PuttDirection,
         with({",", ".", "F", "Enter"}, overlay)},
        {"putt feet", TO_GREEN + " {Enter}", Question::PuttFeet, {"Enter", "0"}},
        {"putt menu", TO_GREEN + " {Enter}0{Enter}", Question::PuttMenu, with({"R"}, overlay)},
        {"re-direct", TO_GREEN + " {Enter}0{Enter}r", Question::PuttDirection,
         with({",", ".", "F", "Enter"}, overlay)},
        {"hole end", START + nineStrokes(), Question::HoleEnd, {"A", "H", "C"}},
        {"card at the hole end", START + nineStrokes() + "c", Question::ScoreCard, {"Space"}},
        {"summary",
         START + nineStrokes() + "a" + nineStrokes() + "a",
         Question::Summary,
         {"Space", "Esc"}},
        {"quit at the summary",
         START + nineStrokes() + "a" + nineStrokes() + "a{Esc}",
         Question::QuitGame,
         {"Y", "N", "Enter"}},
        {"summary after no",
         START + nineStrokes() + "a" + nineStrokes() + "a{Esc}n{Enter}",
         Question::Summary,
         {"Space", "Esc"}},
        {"card at the summary",
         START + nineStrokes() + "a" + nineStrokes() + "a ",
         Question::ScoreCard,
         {"Space"}},
        // No saved game on the disk: the error routine.
        {"error", "n1 10{Enter}y", Question::ErrorChoice, {"S", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen seen = runTo(c.script);
        EXPECT_EQ(seen.companion.question, c.question)
            << glen::questionName(seen.companion.question);
        EXPECT_EQ(keyNames(seen.companion), c.keys);
        EXPECT_FALSE(seen.companion.lines.empty());
    }
}

// Every key the companion offers is one a key script can type, so a tap sends exactly it.
TEST(CompanionQuestion, EveryOfferedKeyIsAScriptKey) {
    glen::GameState g;
    for (int q = 0; q <= static_cast<int>(Question::TypedLine); ++q) {
        for (int fine = 0; fine <= 1; ++fine) {
            g.fineAim = fine;
            for (const glen::AnswerKey& k : glen::answerKeys(g, static_cast<Question>(q))) {
                SCOPED_TRACE(k.key);
                const std::string text = k.key.size() == 1 ? k.key : "{" + k.key + "}";
                const con::KeyScript script = con::parseKeyScript(text);
                ASSERT_EQ(script.events.size(), 1u);
                EXPECT_FALSE(k.label.empty());
            }
        }
    }
}

TEST(CompanionQuestion, TheFrameIsTheSameWhetherTheCompanionIsAskedOrNot) {
    for (const std::string& script : {START + "w1" + AIM_RIGHT + "f", TO_GREEN + " {Enter}"}) {
        const Seen asked = runTo(script, "10:00:06", true);
        const Seen notAsked = runTo(script, "10:00:06", false);
        EXPECT_EQ(asked.frame, notAsked.frame);
        EXPECT_EQ(glen::stateJson(asked.state), glen::stateJson(notAsked.state));
    }
}

TEST(CompanionSpoiled, TheLineNamesTheSecondAndTheGamesFigures) {
    // Handicap 10 is class B: second 6 gives 0.86 and -0.2, second 3 0.7 and +0.1, second 2
    // 0.6 and no turn, second 30 neither.
    struct Spoil {
        const char* time;
        std::string line;
    };
    const Spoil spoils[] = {
        {"10:00:06", "second 6: 86 % of its length, turned 0.2 radian to the left"},
        {"10:00:03", "second 3: 70 % of its length, turned 0.1 radian to the right"},
        {"10:00:02", "second 2: 60 % of its length"},
        {"10:00:30", ""},
    };
    for (const Spoil& s : spoils) {
        SCOPED_TRACE(s.time);
        const Seen after = runTo(START + "w1" + AIM_RIGHT + "f", s.time);
        EXPECT_EQ(after.companion.question, Question::ClubType);
        EXPECT_EQ(after.companion.spoiled, s.line);
        // Before the stroke nothing went astray.
        EXPECT_EQ(runTo(START, s.time).companion.spoiled, "");
    }
}

TEST(CompanionSpoiled, AClockReadingBetweenTheTwoIsNamedForEach) {
    glen::GameState g;
    g.currentHole = 1;
    g.holeStrokes = 1;
    glen::StrokeClock& c = glen::strokeClock();
    c = {&g, 1, 0, 4, 0.8f, 5, 0};
    EXPECT_EQ(glen::spoiledLine(g), "second 4: 80 % of its length");
    c = {&g, 1, 0, 5, 0.83f, 6, -0.2f};
    EXPECT_EQ(glen::spoiledLine(g),
              "second 5: 83 % of its length; second 6: turned 0.2 radian "
              "to the left");
    // A putt has no length factor; a stroke of another hole is no longer news.
    c = {&g, 1, 0, -1, 1, 8, 0.2f};
    EXPECT_EQ(glen::spoiledLine(g), "second 8: turned 0.2 radian to the right");
    g.currentHole = 2;
    g.holeStrokes = 0;
    EXPECT_EQ(glen::spoiledLine(g), "");
    c = {};
}

TEST(CompanionScore, AgainstParAfterABogeyAndABirdie) {
    glen::GameState g;
    g.courseHoles[1][glen::ITEM_PAR] = "4";
    g.courseHoles[2][glen::ITEM_PAR] = "3";
    g.courseHoles[3][glen::ITEM_PAR] = "5";
    EXPECT_EQ(glen::scoreLine(g), "");
    // The game counts every stroke into the round as it is played, and the card's row at the
    // hole's end.
    const struct {
        int hole;
        const char* strokes;
        const char* line;
    } holes[] = {{1, "5", "1 hole, 5 strokes: +1"},
                 {2, "2", "2 holes, 7 strokes: level"},
                 {3, "4", "3 holes, 11 strokes: -1"}};
    for (const auto& h : holes) {
        g.cardRows[static_cast<std::size_t>(h.hole)][glen::CARD_STROKES] = h.strokes;
        g.roundStrokes += con::textValue(h.strokes);
        EXPECT_EQ(glen::scoreLine(g), h.line);
    }
    // Strokes of the hole being played count once it is finished.
    g.holeStrokes = 3;
    g.roundStrokes += 3;
    EXPECT_EQ(glen::scoreLine(g), "3 holes, 11 strokes: -1");
}

// A round stored on its hole and continued plays the hole again from the tee and keeps the
// strokes taken before: the line counts them as the game's panel and summary do.
TEST(CompanionScore, AContinuedRoundKeepsTheStrokesTakenBeforeItWasStored) {
    glen::GameState g;
    g.courseHoles[1][glen::ITEM_PAR] = "4";
    g.roundStrokes = 2 + 5;
    g.cardRows[1][glen::CARD_STROKES] = "5";
    EXPECT_EQ(glen::scoreLine(g), "1 hole, 7 strokes: +3");
}

TEST(CompanionScore, ARoundOfNineStrokeHolesOnMini) {
    const Seen hole2 = runTo(START + nineStrokes() + "a");
    EXPECT_EQ(hole2.companion.score, "1 hole, 9 strokes: +5");
    EXPECT_EQ(hole2.companion.hole, "Hole 2: par 3, 200 yards");
    const Seen end = runTo(START + nineStrokes() + "a" + nineStrokes() + "a");
    EXPECT_EQ(end.companion.score, "2 holes, 18 strokes: +11");
}

// The putt's advice: the README's rule of thumb, and the feet for the distance behind the
// panel's figure, which roll the ball that distance.
TEST(CompanionPutt, TheReadmesRuleAndTheFeetForTheFigureShown) {
    std::ifstream readme(std::string(GLEN_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    std::smatch rule;
    const std::string readmeText = text.str();
    ASSERT_TRUE(
        std::regex_search(readmeText, rule, std::regex(R"(about ([0-9.]+) times the figure)")));
    EXPECT_EQ(std::stof(rule[1].str()), glen::PUTT_RULE_OF_THUMB);

    const Seen feet = runTo(TO_GREEN + " {Enter}");
    ASSERT_EQ(feet.companion.question, Question::PuttFeet);
    const std::vector<std::string>& lines = feet.companion.lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("about 1.06 times the feet shown"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("must stop in the hole"), std::string::npos);
    EXPECT_NE(lines[1].find("0 or 1 foot"), std::string::npos);
    const int units = feet.state.distanceToPin;
    ASSERT_GE(units, glen::CONCEDE_LIMIT);
    std::smatch named;
    ASSERT_TRUE(
        std::regex_search(lines[2], named, std::regex(R"(FTP ([0-9]+): about ([0-9.]+) feet)")))
        << lines[2];
    EXPECT_EQ(std::stof(named[1].str()), glen::shownFeet(units));
    // Typed, the named feet roll the distance the figure stands for, to a tenth of a foot.
    const float pixels = static_cast<float>(units) * glen::FEET_DIVISOR;
    EXPECT_NEAR(glen::puttRoll(std::stof(named[2].str())), pixels,
                0.05f * glen::PUTT_PIXELS_PER_100_FEET / 100);
    EXPECT_GT(std::stof(named[2].str()), glen::shownFeet(units));  // more than the figure
}

}  // namespace
