// Which question the game has on the screen and which keys answer it, read from the screen's
// text and the game's state: the one place that says it, for the companion beside the screen,
// its touch keys and the tests. It only reads; it never changes the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "state/game_state.h"

namespace glen {

enum class Question {
    None,  // no question of the game's own words is on the screen
    Palette,
    DataDrive,
    DiskReady,  // "... press any key..." after the data drive
    Handicap,
    ContinueGame,
    PlayerName,
    ReviewClubs,
    StartHole,
    LastHole,
    ClubType,
    WoodNumber,
    IronNumber,
    Direction,
    Power,
    GreenArrival,
    PuttDirection,
    PuttFeet,
    PuttMenu,
    HoleEnd,
    Summary,
    ScoreCard,
    Help,
    ClubValues,
    ClubValueEntry,
    SaveGame,
    QuitGame,
    ErrorChoice,
    TypedLine,  // some other line being typed
};

// A key that answers the question: its key-script name ("Enter", "Esc", "Space", a letter, a
// digit, "," ...) and what it does, in the game's words.
struct AnswerKey {
    std::string key;
    std::string label;
    bool operator==(const AnswerKey&) const = default;
};

// What the rest of a line input wants typed, for a keyboard beside the answer keys.
enum class Typing { None, Digits, Letters };

// The feet a putt needs for each foot the green panel shows, as the README gives it.
constexpr float PUTT_RULE_OF_THUMB = 1.06f;

Question questionOnScreen(const GameState& g, const con::ScreenReading& screen);

// A short name for the question ("club", "putt-feet"), as the page and the tests know it.
std::string_view questionName(Question q);

std::vector<AnswerKey> answerKeys(const GameState& g, Question q);
Typing typingFor(Question q);

// One or two plain lines on what the question means.
std::vector<std::string> questionLines(const GameState& g, Question q);

}  // namespace glen
