/*
 * Turns a club, direction, power or putt into the key presses that enter it, and works back from
 * pointer keys to the angle they leave. puttKeys joins two parts, each ending in Enter: the
 * direction to the pin, then the distance in feet.
 */
#include "robot/keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "green/green.h"
#include "platform/console.h"

namespace robot {

namespace {

// The keys that choose each club, in the order of the club table.
const char* const CLUB_KEYS[glen::CLUB_COUNT][2] = {
    {"w", "1"}, {"w", "2"}, {"w", "3"}, {"w", "4"}, {"w", "5"},    {"i", "1"},
    {"i", "2"}, {"i", "3"}, {"i", "4"}, {"i", "5"}, {"i", "6"},    {"i", "7"},
    {"i", "8"}, {"i", "9"}, {"i", "p"}, {"i", "s"}, {"p", nullptr}};

}  // namespace

// club must be from 0 to CLUB_COUNT - 1; the last has a single key.
std::vector<std::string> clubKeys(int club) {
    std::vector<std::string> keys{CLUB_KEYS[club][0]};
    if (CLUB_KEYS[club][1]) keys.push_back(CLUB_KEYS[club][1]);
    return keys;
}

std::vector<std::string> pointerKeys(double angle) {
    double degrees = (angle + M_PI / 2) * 180 / M_PI;  // clockwise from straight up
    while (degrees > 90) degrees -= 360;
    while (degrees <= -270) degrees += 360;
    // Degrees now lie above -270 and up to 90, the same turn as pointerAngle's -2 PI to 0. An
    // angle of 0 gives 90: 11 coarse steps, then f and 2 fine ones. Division truncates toward
    // zero, so -90 gives -11 and -2, both turning the same way.
    const long total = std::lround(degrees);
    const long coarse = total / 8, fine = total - 8 * coarse;
    std::vector<std::string> keys;
    for (long i = 0; i < std::labs(coarse); ++i) keys.push_back(coarse > 0 ? "." : ",");
    if (fine != 0) {
        keys.push_back("f");
        for (long i = 0; i < std::labs(fine); ++i) keys.push_back(fine > 0 ? "." : ",");
    }
    keys.push_back(con::KEY_ENTER);
    return keys;
}

float pointerAngle(const glen::GameState& g, const std::vector<std::string>& keys) {
    float a = -(g.PI * 0.5f);
    bool fine = false;
    for (const std::string& k : keys) {
        if (k == "f")
            fine = !fine;
        else if (k == ".")
            a = (fine ? glen::FINE_STEP : glen::COARSE_STEP) + a;
        else if (k == ",")
            a = a - (fine ? glen::FINE_STEP : glen::COARSE_STEP);
        // Reaching 0 restarts just above -2 PI and drops any overshoot; the lower end adds a full
        // turn and keeps it.
        if (a >= 0)
            a = -0.001f - g.PI * 2 + 0.0011f;
        else if (a <= -(g.PI * 2))
            a = g.PI * 2 + a;
    }
    return a;
}

// Ten would take two keys, so it has its own.
std::string powerKey(int tenths) { return tenths == 10 ? "f" : std::to_string(tenths); }

double puttFeet(const glen::GameState& g) {
    const double dx = g.pinX + 0.5 - g.ballX, dy = g.pinY + 0.5 - g.ballY;
    // At least 0.1, so the distance puttKeys types with one decimal is not 0.0.
    return std::max(0.1, std::hypot(dx, dy) / (glen::PUTT_PIXELS_PER_100_FEET / 100));
}

std::vector<std::string> puttKeys(const glen::GameState& g) {
    std::vector<std::string> keys =
        pointerKeys(std::atan2(g.pinY + 0.5 - g.ballY, g.pinX + 0.5 - g.ballX));
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", puttFeet(g));
    const std::vector<std::string> feet = typedLine(text);
    keys.insert(keys.end(), feet.begin(), feet.end());
    return keys;
}

std::vector<std::string> typedLine(std::string_view text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    keys.push_back(con::KEY_ENTER);
    return keys;
}

}  // namespace robot
