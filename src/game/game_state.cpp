/*
 * Converts between the game's float numbers and the text, table rows and 16-bit integers made from
 * them, writes the state as JSON, and waits for keys. Both row functions go through one range
 * check, so a bad hole number throws before a table is touched. They hand out references into the
 * GameState, through which a caller can change it; pollUntilKey is the one function here that
 * writes to the state itself.
 */
#include "game/game_state.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/console.h"

namespace glen {

// Drops the first character without looking at it. The empty case is kept apart because substr(1)
// throws on an empty string.
std::string trimmedNumberText(float value) {
    std::string text = con::numberText(value);
    return text.empty() ? text : text.substr(1);
}

namespace {

// Tables are indexed by the nearest whole row, halves to even; anything outside 0-19 (NaN
// included) is error 9.
int tableRow(float hole) {
    // Under the default rounding mode 2.5 gives row 2 and 3.5 gives row 4; -0.5 becomes -0, which
    // passes as row 0, while 19.5 becomes 20 and is refused.
    const float row = std::nearbyint(hole);
    // Written as a negated range test because every comparison with NaN is false; testing for row
    // < 0 or row >= TABLE_ROWS would let NaN through to the cast.
    if (!(row >= 0 && row < TABLE_ROWS)) throw con::ConsoleError(con::SUBSCRIPT_OUT_OF_RANGE);
    return static_cast<int>(row);
}

}  // namespace

HoleRecord& holeRow(GameState& g, float hole) { return g.courseHoles[tableRow(hole)]; }
CardRow& cardRow(GameState& g, float hole) { return g.cardRows[tableRow(hole)]; }

// A 16-bit integer cannot hold what lies outside -32768..32767: such values saturate at the
// nearer end, and NaN gives 0, so that a wild value never becomes undefined behaviour.
int roundToInteger(float value) {
    // Must come first: NaN fails both limit tests below and would reach the cast.
    if (std::isnan(value)) return 0;
    float rounded = std::nearbyint(value);
    if (rounded <= -32768.0f) return -32768;
    if (rounded >= 32767.0f) return 32767;
    return static_cast<int>(rounded);
}

// Keys come out in the order they are assigned here, since ordered_json keeps insertion order. A
// float that is NaN or infinite is written as null.
std::string stateJson(const GameState& g) {
    auto rows = [](const auto& table) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& row : table) out.push_back(row);
        return out;
    };
    nlohmann::ordered_json j;
    j["keyPressed"] = g.keyPressed;
    j["palette"] = g.palette;
    j["dataDrive"] = g.dataDrive;
    j["courseName"] = g.courseName;
    j["courseHoleCount"] = g.courseHoleCount;
    j["playerName"] = g.playerName;
    j["handicap"] = g.handicap;
    j["clubYards"] = g.clubYards;
    j["blankLine"] = g.blankLine;
    j["ballShape"] = g.ballShape;
    j["flagShape"] = g.flagShape;
    j["titleLabel"] = g.titleLabel;
    j["PI"] = g.PI;

    j["startHole"] = g.startHole;
    j["lastHole"] = g.lastHole;
    j["currentHole"] = g.currentHole;
    j["holeLabel"] = g.holeLabel;
    j["roundStrokes"] = g.roundStrokes;
    j["roundStrokesText"] = g.roundStrokesText;
    j["lastFinishedHole"] = g.lastFinishedHole;
    j["cardRowCount"] = g.cardRowCount;
    j["courseHoles"] = rows(g.courseHoles);
    j["cardRows"] = rows(g.cardRows);

    j["teeX"] = g.teeX;
    j["teeY"] = g.teeY;
    j["pinX"] = g.pinX;
    j["pinY"] = g.pinY;
    j["holeLength"] = g.holeLength;
    j["holePar"] = g.holePar;
    j["lengthText"] = g.lengthText;
    j["parText"] = g.parText;
    j["holeStrokes"] = g.holeStrokes;
    j["holeStrokesText"] = g.holeStrokesText;
    j["distanceToPin"] = g.distanceToPin;
    j["resultMessage"] = g.resultMessage;
    j["resultMark"] = g.resultMark;

    j["ballX"] = g.ballX;
    j["ballY"] = g.ballY;
    j["shotX"] = g.shotX;
    j["shotY"] = g.shotY;
    j["lieByte"] = g.lieByte;
    j["clubName"] = g.clubName;
    j["shotLength"] = g.shotLength;
    j["shotPower"] = g.shotPower;
    j["aimAngle"] = g.aimAngle;
    j["pointerEndAngle"] = g.pointerEndAngle;
    j["fineAim"] = g.fineAim;
    j["aimModeMark"] = g.aimModeMark;
    j["aimDegrees"] = g.aimDegrees;
    j["overlayScreen"] = g.overlayScreen;
    j["penaltyTaken"] = g.penaltyTaken;
    j["pinOffsetX"] = g.pinOffsetX;
    j["pinOffsetY"] = g.pinOffsetY;
    j["greenBallX"] = g.greenBallX;
    j["greenBallY"] = g.greenBallY;
    j["answerText"] = g.answerText;
    // Texts are 8-bit; bytes that are not UTF-8 are replaced rather than refused.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Polls at least once, so a key left from before is never returned. The result refers to
// g.keyPressed and changes with the next poll; copy it to keep it.
const std::string& pollUntilKey(GameState& g) {
    do g.keyPressed = con::pollKey();
    while (g.keyPressed.empty());
    return g.keyPressed;
}

bool isYesAnswer(const std::string& answer) { return answer == "Y" || answer == "y"; }

}  // namespace glen
