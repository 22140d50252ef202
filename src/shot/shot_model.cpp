// Where a stroke ends: the handicap factor and the direction scatter, both drawn from the
// seconds of the clock (the game's only chance), and the landing point.
#include <array>
#include <cmath>
#include <string>

#include "platform/console.h"
#include "shot/shot.h"
#include "shot/stroke_clock.h"

namespace glen {

namespace {

// One entry of a handicap class's list: seconds below `bound` give `factor`.
struct FactorStep {
    int bound;
    float factor;
};

// Walked from the first entry; the first bound above the seconds decides.
constexpr FactorStep FACTORS_A[] = {{1, 0.4f},  {2, 0.5f},  {3, 0.7f},  {4, 0.83f}, {5, 0.89f},
                                    {6, 0.95f}, {7, 1.02f}, {8, 1.05f}, {60, 1.0f}};
constexpr FactorStep FACTORS_B[] = {{1, 0.4f},   {2, 0.5f},   {3, 0.6f},   {4, 0.7f},   {5, 0.8f},
                                    {6, 0.83f},  {8, 0.86f},  {10, 0.89f}, {12, 0.92f}, {14, 0.95f},
                                    {16, 0.98f}, {18, 1.02f}, {20, 1.05f}, {60, 1.0f}};
// Class C has no 0.8 entry: seconds 4 and 5 both give 0.83.
constexpr FactorStep FACTORS_C[] = {{1, 0.4f},   {2, 0.5f},   {3, 0.6f},   {4, 0.7f},   {6, 0.83f},
                                    {10, 0.86f}, {14, 0.89f}, {18, 0.92f}, {22, 0.95f}, {26, 0.98f},
                                    {30, 1.02f}, {34, 1.05f}, {60, 1.0f}};
constexpr FactorStep FACTORS_D[] = {{1, 0.4f},   {2, 0.5f},   {3, 0.6f},   {4, 0.7f},   {5, 0.8f},
                                    {6, 0.83f},  {13, 0.86f}, {20, 0.89f}, {27, 0.92f}, {34, 0.95f},
                                    {41, 0.98f}, {48, 1.02f}, {54, 1.05f}, {60, 1.0f}};

// Deviation in radians by seconds 0-11 and class A-D; 0 leaves the stroke alone. Seconds 12-59
// never deviate. Class D turns by 0.4 at second 11, the others by 0.3.
constexpr int SPOILED_SECONDS = 12;
constexpr std::array<std::array<float, 4>, SPOILED_SECONDS> DEVIATIONS = {{
    {-0.1f, -0.1f, -0.1f, -0.1f},  // 0
    {0.0f, -0.1f, -0.1f, -0.1f},   // 1
    {0.0f, 0.0f, -0.1f, -0.1f},    // 2
    {0.1f, 0.1f, 0.1f, 0.1f},      // 3
    {0.0f, 0.1f, 0.1f, 0.1f},      // 4
    {0.0f, 0.0f, 0.1f, 0.1f},      // 5
    {-0.2f, -0.2f, -0.2f, -0.2f},  // 6
    {0.0f, 0.0f, 0.0f, -0.2f},     // 7
    {0.2f, 0.2f, 0.2f, 0.2f},      // 8
    {0.0f, 0.0f, 0.0f, 0.2f},      // 9
    {-0.3f, -0.3f, -0.3f, -0.3f},  // 10
    {0.3f, 0.3f, 0.3f, 0.4f},      // 11
}};

template <std::size_t N>
float walkFactors(const FactorStep (&steps)[N], int seconds) {
    for (const FactorStep& step : steps) {
        if (seconds < step.bound) return step.factor;
    }
    return 1.0f;
}

}  // namespace

int clockSeconds() {
    std::string time = con::readTimeText();
    if (time.size() < 2) return 0;
    int tens = time[time.size() - 2] - '0';
    int units = time[time.size() - 1] - '0';
    if (tens < 0 || tens > 5 || units < 0 || units > 9) return 0;
    return tens * 10 + units;
}

float handicapFactor(HandicapClass c, int seconds) {
    switch (c) {
    case HandicapClass::A: return walkFactors(FACTORS_A, seconds);
    case HandicapClass::B: return walkFactors(FACTORS_B, seconds);
    case HandicapClass::C: return walkFactors(FACTORS_C, seconds);
    case HandicapClass::D: return walkFactors(FACTORS_D, seconds);
    }
    return 1.0f;
}

float directionDeviation(HandicapClass c, int seconds) {
    if (seconds < 0 || seconds >= SPOILED_SECONDS) return 0.0f;
    return DEVIATIONS[static_cast<std::size_t>(seconds)][static_cast<std::size_t>(c)];
}

void scaleByHandicap(GameState& g) {
    con::beep();
    int seconds = clockSeconds();
    const float factor = handicapFactor(handicapClass(g.handicap), seconds);
    g.shotPower = g.shotPower * factor;
    StrokeClock& note = strokeClockFor(g, true);
    note.factorSecond = seconds;
    note.factor = factor;
}

void scatterDirection(GameState& g) {
    // A reading of its own: a second may pass since scaleByHandicap read the clock.
    int seconds = clockSeconds();
    float deviation = directionDeviation(handicapClass(g.handicap), seconds);
    StrokeClock& note = strokeClockFor(g, false);
    note.scatterSecond = seconds;
    note.deviation = deviation;
    if (deviation == 0.0f) return;
    con::tone(130, 10);
    g.aimAngle = g.aimAngle + deviation;
    con::beep();
}

void landingPoint(GameState& g) {
    g.shotX = g.ballX + g.shotLength * con::cosine(g.aimAngle);
    g.shotY = g.ballY + g.shotLength * con::sine(g.aimAngle);
}

}  // namespace glen
