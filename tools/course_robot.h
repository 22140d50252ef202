// The analysis robot: plays every hole of a course through the game's own code, a keyboard
// that chooses its keys from the game state: club and power by the distance to the pin and by
// what it sees on the picture (it lays up short of the hazard colour), the pointer turned to
// the pin, putts of the feet the ball lies from the hole.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "shot/shot.h"

namespace course {

constexpr int SECONDS = 60;

// One hole played once, the clock standing at one second throughout.
struct HolePlay {
    int strokes = 0;  // penalty strokes included
    int penalties = 0;
    int putts = 0;
    bool nineStrokeRule = false;    // closed by the nine-stroke rule, not holed
    std::vector<std::string> keys;  // every key the robot typed, in pollKey's form
};

// The plays of one hole by one handicap class, one per second 0-59.
struct ClassSummary {
    int plays = 0;
    int strokesOverPar = 0;  // summed over the plays
    int penalties = 0;
    int nineStrokeRule = 0;
    double meanOverPar() const { return plays ? static_cast<double>(strokesOverPar) / plays : 0; }
};

struct HoleSummary {
    int hole = 0, par = 0, yards = 0;
    std::array<ClassSummary, 4> byClass{};  // by HandicapClass A-D
};

struct Analysis {
    std::string courseName;
    std::vector<glen::HandicapClass> classes;
    std::vector<HoleSummary> holes;
};

// A handicap of each class for the robot: class A 1, B 6, C 11, D 16 (the beginner).
float robotHandicap(glen::HandicapClass c);

// Plays hole `hole` of the course in `disk` once. Throws std::runtime_error when the game
// stops with an error or the robot finds a prompt it does not know.
HolePlay playHole(const std::filesystem::path& disk, int hole, glen::HandicapClass c, int second);

// Every hole (or the holes given), every second 0-59, each class given. The clubs are
// DISK/distance.clb if there is one, else the club file the game ships with.
Analysis analyseDisk(const std::filesystem::path& disk,
                     const std::vector<glen::HandicapClass>& classes,
                     const std::vector<int>& onlyHoles = {});

std::string analysisTable(const Analysis& analysis);

}  // namespace course
