/*
 * Puts the game's state and a reading of its screen into short texts and answer keys, and packs
 * them as one JSON text. companionFor finds the question first, as the keys, typing and lines are
 * derived from it; the score, hole and spoiled-stroke texts come from the state, the last also
 * from the shared stroke clock. A text with nothing to say stays empty and is sent that way.
 */
#include "companion/companion.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "shot/stroke_clock.h"

namespace glen {

namespace {

// Halves go to the even neighbour in the default rounding mode, so 12.5 reads "12".
std::string whole(float value) { return trimmedNumberText(std::nearbyint(value)); }

std::string counted(float n, const char* one, const char* many) {
    return whole(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string scoreLine(const GameState& g) {
    float holes = 0, strokes = 0, par = 0;
    // The loop starts at row 1, so the index is the hole number in both tables.
    for (std::size_t hole = 1; hole < g.cardRows.size(); ++hole) {
        const std::string& text = g.cardRows[hole][CARD_STROKES];
        if (text.empty()) continue;
        holes += 1;
        strokes += con::textValue(text);
        par += con::textValue(g.courseHoles[hole][ITEM_PAR]);
    }
    if (holes == 0) return {};
    // The game's own count, as its panel and summary show it: a continued round keeps the
    // strokes taken on its hole before it was stored, beyond what the card's rows hold.
    strokes = g.roundStrokes - g.holeStrokes;
    const float over = strokes - par;
    // Two holes of par 4 played in 9 strokes give "+1", in 7 strokes "-1".
    const std::string against =
        over == 0 ? "level" : (over > 0 ? "+" : "-") + whole(std::fabs(over));
    return counted(holes, "hole", "holes") + ", " + counted(strokes, "stroke", "strokes") + ": " +
        against;
}

std::string holeLine(const GameState& g) {
    if (g.holePar <= 0 || g.currentHole < 1) return {};
    std::string line = "Hole " + whole(g.currentHole) + ": par " + whole(g.holePar) + ", " +
        whole(g.holeLength) + " yards";
    if (g.holeStrokes > 0) line += ", " + counted(g.holeStrokes, "stroke", "strokes") + " so far";
    return line;
}

std::string spoiledLine(const GameState& g) {
    // The clock's record must belong to this game object and this hole. With strokesBefore 3 it is
    // taken at 4 or 5 strokes, the fifth being a penalty, and refused at 3 or 6.
    const StrokeClock& c = strokeClock();
    // The last stroke of this hole, penalty stroke or not.
    if (c.game != &g || c.hole != g.currentHole || !(c.strokesBefore < g.holeStrokes) ||
        c.strokesBefore + 2 < g.holeStrokes)
        return {};
    std::string length, turn;
    // A negative second or a factor of exactly 1 leaves the length out; 0.85 gives "85 % of its
    // length".
    if (c.factorSecond >= 0 && c.factor != 1.0f)
        length =
            std::to_string(static_cast<int>(std::nearbyint(c.factor * 100))) + " % of its length";
    if (c.scatterSecond >= 0 && c.deviation != 0.0f) {
        turn = "turned " + con::shortestNumberText(std::fabs(c.deviation)) + " radian to the " +
            (c.deviation < 0 ? "left" : "right");
    }
    if (length.empty() && turn.empty()) return {};
    auto second = [](int s) { return "second " + std::to_string(s) + ": "; };
    if (length.empty()) return second(c.scatterSecond) + turn;
    if (turn.empty()) return second(c.factorSecond) + length;
    // Both effects in the same second share one prefix; otherwise each names its own second.
    if (c.factorSecond == c.scatterSecond) return second(c.factorSecond) + length + ", " + turn;
    return second(c.factorSecond) + length + "; " + second(c.scatterSecond) + turn;
}

Companion companionFor(const GameState& g, const con::ScreenReading& screen) {
    Companion c;
    c.question = questionOnScreen(g, screen);
    c.keys = answerKeys(g, c.question);
    c.typing = typingFor(c.question);
    c.lines = questionLines(g, c.question);
    c.score = scoreLine(g);
    c.hole = holeLine(g);
    c.spoiled = spoiledLine(g);
    return c;
}

std::string companionJson(const Companion& c) {
    nlohmann::ordered_json j;
    j["question"] = std::string(questionName(c.question));
    // Made an array from the start: a default json value is null, so a question without keys would
    // be sent as null and not as [].
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (const AnswerKey& k : c.keys) keys.push_back({{"key", k.key}, {"label", k.label}});
    j["keys"] = keys;
    j["typing"] = c.typing == Typing::Digits ? "digits"
        : c.typing == Typing::Letters        ? "letters"
                                             : "";
    j["lines"] = c.lines;
    j["score"] = c.score;
    j["hole"] = c.hole;
    j["spoiled"] = c.spoiled;
    return j.dump();
}

}  // namespace glen
