// The companion beside the screen: the question and its keys, what it means, the score against
// par, the hole, and why the last stroke went astray, all the game's state put in words.
#pragma once

#include <string>
#include <vector>

#include "companion/question.h"
#include "platform/console.h"
#include "state/game_state.h"

namespace glen {

struct Companion {
    Question question = Question::None;
    std::vector<AnswerKey> keys;
    Typing typing = Typing::None;
    std::vector<std::string> lines;
    std::string score;    // "2 holes, 9 strokes: +1"; "" before the first hole is finished
    std::string hole;     // "Hole 3: par 4, 400 yards"; "" before the first hole
    std::string spoiled;  // "second 6: turned 0.2 radian to the left"; "" for a clean stroke
};

Companion companionFor(const GameState& g, const con::ScreenReading& screen);

// The finished holes' score: the holes, their strokes and the strokes against their par.
std::string scoreLine(const GameState& g);
std::string holeLine(const GameState& g);
// What the clock did to the stroke just played, in the shot model's own figures.
std::string spoiledLine(const GameState& g);

std::string companionJson(const Companion& c);

}  // namespace glen
