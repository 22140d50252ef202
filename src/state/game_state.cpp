#include "state/game_state.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/console.h"

namespace glen {

std::string trimmedNumberText(float value) {
    std::string text = con::numberText(value);
    return text.empty() ? text : text.substr(1);
}

namespace {

// Tables are indexed by the nearest whole row, halves to even; anything outside 0-19 (NaN
// included) is error 9.
int tableRow(float hole) {
    const float row = std::nearbyint(hole);
    if (!(row >= 0 && row < TABLE_ROWS)) throw con::ConsoleError(con::SUBSCRIPT_OUT_OF_RANGE);
    return static_cast<int>(row);
}

}  // namespace

HoleRecord& holeRow(GameState& g, float hole) { return g.courseHoles[tableRow(hole)]; }
CardRow& cardRow(GameState& g, float hole) { return g.cardRows[tableRow(hole)]; }

// A 16-bit integer cannot hold what lies outside -32768..32767: such values saturate at the
// nearer end, and NaN gives 0, so that a wild value never becomes undefined behaviour.
int roundToInteger(float value) {
    if (std::isnan(value)) return 0;
    float rounded = std::nearbyint(value);
    if (rounded <= -32768.0f) return -32768;
    if (rounded >= 32767.0f) return 32767;
    return static_cast<int>(rounded);
}

// A real as JSON: whole values as integers, others as the shortest decimal that reads back as
// the same single-precision value (3.141593, not the double 3.1415929794311523).
static nlohmann::ordered_json number(float value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f)
        return static_cast<long long>(value);
    return std::strtod(con::shortestNumberText(value).c_str(), nullptr);
}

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
    j["courseHoleCount"] = number(g.courseHoleCount);
    j["playerName"] = g.playerName;
    j["handicap"] = number(g.handicap);
    j["clubYards"] = nlohmann::ordered_json::array();
    for (float yards : g.clubYards) j["clubYards"].push_back(number(yards));
    j["blankLine"] = g.blankLine;
    j["ballShape"] = g.ballShape;
    j["flagShape"] = g.flagShape;
    j["titleLabel"] = g.titleLabel;
    j["PI"] = number(g.PI);

    j["startHole"] = number(g.startHole);
    j["lastHole"] = number(g.lastHole);
    j["currentHole"] = number(g.currentHole);
    j["holeLabel"] = g.holeLabel;
    j["roundStrokes"] = number(g.roundStrokes);
    j["roundStrokesText"] = g.roundStrokesText;
    j["lastFinishedHole"] = number(g.lastFinishedHole);
    j["cardRowCount"] = number(g.cardRowCount);
    j["courseHoles"] = rows(g.courseHoles);
    j["cardRows"] = rows(g.cardRows);

    j["teeX"] = number(g.teeX);
    j["teeY"] = number(g.teeY);
    j["pinX"] = number(g.pinX);
    j["pinY"] = number(g.pinY);
    j["holeLength"] = number(g.holeLength);
    j["holePar"] = number(g.holePar);
    j["lengthText"] = g.lengthText;
    j["parText"] = g.parText;
    j["holeStrokes"] = number(g.holeStrokes);
    j["holeStrokesText"] = g.holeStrokesText;
    j["distanceToPin"] = g.distanceToPin;
    j["resultMessage"] = g.resultMessage;
    j["resultMark"] = g.resultMark;

    j["ballX"] = number(g.ballX);
    j["ballY"] = number(g.ballY);
    j["shotX"] = number(g.shotX);
    j["shotY"] = number(g.shotY);
    j["lieByte"] = number(g.lieByte);
    j["clubName"] = g.clubName;
    j["shotLength"] = number(g.shotLength);
    j["shotPower"] = number(g.shotPower);
    j["aimAngle"] = number(g.aimAngle);
    j["pointerEndAngle"] = number(g.pointerEndAngle);
    j["fineAim"] = g.fineAim;
    j["aimModeMark"] = g.aimModeMark;
    j["aimDegrees"] = g.aimDegrees;
    j["overlayScreen"] = g.overlayScreen;
    j["penaltyTaken"] = g.penaltyTaken;
    j["pinOffsetX"] = number(g.pinOffsetX);
    j["pinOffsetY"] = number(g.pinOffsetY);
    j["greenBallX"] = g.greenBallX;
    j["greenBallY"] = g.greenBallY;
    j["answerText"] = g.answerText;
    // Texts are 8-bit; bytes that are not UTF-8 are replaced rather than refused.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool isYesAnswer(const std::string& answer) { return answer == "Y" || answer == "y"; }

// The start hole is at least 1 once chosen, and a saved game sets the hole after its last
// finished one; until then currentHole is 0.
bool roundHasBegun(const GameState& g) { return g.currentHole >= 1; }

HandicapClass handicapClass(float handicap) {
    if (handicap < 6) return HandicapClass::A;
    if (handicap < 11) return HandicapClass::B;
    if (handicap < 16) return HandicapClass::C;
    return HandicapClass::D;
}

}  // namespace glen
