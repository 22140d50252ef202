// The one record of the game: every field that more than one part of the game reads or writes.
// Every number starts at 0 and every text empty; numbers are single-precision reals unless noted.
#pragma once

#include <array>
#include <string>

namespace glen {

constexpr float PI_START = 3.141593f;  // the game's PI; GameState::PI is set to it at start-up
constexpr float YARDS_PER_PIXEL = 2;
constexpr float GREEN_ZONE = 8;
constexpr float GREEN_SCALE = 10;
constexpr float GREEN_CENTRE_X = 159, GREEN_CENTRE_Y = 99;
constexpr float MAX_HOLE_STROKES = 9;
constexpr float HOLE_LIMIT = 18;
constexpr int FAIRWAY_POINTER_X = 199, FAIRWAY_POINTER_Y = 155;
constexpr int GREEN_POINTER_X = 25, GREEN_POINTER_Y = 99;
constexpr int POINTER_RING_RADIUS = 25;
constexpr int POINTER_NEEDLE_RADIUS = 23;
// The pointer's turns, PI / 22.5 (8 degrees) and PI / 180 (1 degree) of the game's PI.
constexpr float COARSE_STEP = PI_START / 22.5f;
constexpr float FINE_STEP = PI_START / 180.0f;
constexpr float DEGREE = 0.017453f;     // radians a degree, as the aim readouts divide by it
constexpr float FEET_DIVISOR = 2.455f;  // close-up pixels a foot: feet to the pin are pixels / this
constexpr int MESSAGE_PAUSE = 3000;     // pause counts that hold a message on the hole screen
constexpr int TABLE_ROWS = 20;          // courseHoles and cardRows rows 0-19
constexpr int CLUB_COUNT = 17;

// Items 0-7 of one hole; item 0 is never filled. Items are kept as read.
using HoleRecord = std::array<std::string, 8>;
enum HoleItem {
    ITEM_SPARE = 1,
    ITEM_LENGTH,
    ITEM_TEE_X,
    ITEM_TEE_Y,
    ITEM_PIN_X,
    ITEM_PIN_Y,
    ITEM_PAR
};

// What overlayScreen holds: the screen that H, C or V shows over the hole; 0 for none.
enum Overlay { OVERLAY_NONE = 0, OVERLAY_HELP = 1, OVERLAY_CARD = 2, OVERLAY_CLUBS = 3 };

// Fields 0-2 of one score-card row; field 0 is never used.
using CardRow = std::array<std::string, 3>;
enum CardField { CARD_STROKES = 1, CARD_SYMBOL = 2 };

struct GameState {
    // Start-up fields
    std::string keyPressed;
    int palette = 0;
    std::string dataDrive;
    std::string courseName;
    float courseHoleCount = 0;
    std::string playerName;
    float handicap = 0;
    std::array<float, CLUB_COUNT> clubYards{};
    std::string blankLine;
    std::string ballShape;
    std::string flagShape;
    std::string titleLabel;
    float PI = 0;

    // Round fields
    float startHole = 0;
    float lastHole = 0;
    float currentHole = 0;
    std::string holeLabel;
    float roundStrokes = 0;
    std::string roundStrokesText;
    float lastFinishedHole = 0;
    float cardRowCount = 0;
    std::array<HoleRecord, TABLE_ROWS> courseHoles{};
    std::array<CardRow, TABLE_ROWS> cardRows{};

    // Hole fields
    float teeX = 0, teeY = 0;
    // Hole-picture pixels; once the green phase starts (playGreen), close-up pixels, with the
    // pin at GREEN_CENTRE. The same holds for ballX and ballY below.
    float pinX = 0, pinY = 0;
    float holeLength = 0;
    float holePar = 0;
    std::string lengthText, parText;
    float holeStrokes = 0;
    std::string holeStrokesText;
    int distanceToPin = 0;  // 16-bit integer
    std::string resultMessage;
    std::string resultMark;

    // Stroke fields
    float ballX = 0, ballY = 0;  // hole-picture pixels, close-up pixels on the green (see pinX)
    float shotX = 0, shotY = 0;
    float lieByte = 0;
    std::string clubName;
    float shotLength = 0;
    float shotPower = 0;
    float aimAngle = 0;
    float pointerEndAngle = 0;
    int fineAim = 0;
    std::string aimModeMark;
    int aimDegrees = 0;                // 16-bit integer
    int overlayScreen = OVERLAY_NONE;  // an Overlay
    int penaltyTaken = 0;
    float pinOffsetX = 0, pinOffsetY = 0;
    int greenBallX = 0, greenBallY = 0;  // 16-bit integers
    std::string answerText;
};

// numberText(value) without its first character: 7 gives "7".
std::string trimmedNumberText(float value);

// Rows of courseHoles and cardRows by hole number; a row outside 0-19 is error 9.
HoleRecord& holeRow(GameState& g, float hole);
CardRow& cardRow(GameState& g, float hole);

// The nearest integer, halves to the even neighbour, as a 16-bit integer would hold it.
int roundToInteger(float value);

// Every field under its own name, as one JSON object (for snapshots).
std::string stateJson(const GameState& g);

// Whether a round is under way: the start-up has chosen its holes or taken up a saved game.
bool roundHasBegun(const GameState& g);

// The handicap's class: A under 6, B under 11, C under 16, D from 16 on. The shot model's
// tables and the kept rounds go by it.
enum class HandicapClass { A, B, C, D };
HandicapClass handicapClass(float handicap);

// A yes answer is exactly "Y" or "y"; anything else is no.
bool isYesAnswer(const std::string& answer);

}  // namespace glen
