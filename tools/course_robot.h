// The analysis robot: plays every hole of a course through the game's own code, a keyboard
// that chooses its keys from the game state: club and power by the distance to the pin and by
// what it sees on the picture (it lays up short of the hazard colour), the pointer turned to
// the pin, putts of the feet the ball lies from the hole. The exact robot judges all of it
// exactly; the person (course_person.h) misjudges each a little, as people do.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "shot/shot.h"

namespace course {

constexpr int SECONDS = 60;

enum class PlayerModel { Person, Exact };
// "person", "exact": the names of the command line and the reports.
const char* playerModelName(PlayerModel player);

// One full swing: where the ball lay and where it landed; a penalty when the landing point
// lay in the hazard colour.
struct Landing {
    float fromX = 0, fromY = 0, x = 0, y = 0;
    bool penalty = false;
};

// One hole played once: by the exact robot with the clock standing at one second throughout,
// by the person with the errors and the seconds of one play's dice.
struct HolePlay {
    int strokes = 0;  // penalty strokes included
    int penalties = 0;
    int putts = 0;
    bool nineStrokeRule = false;    // closed by the nine-stroke rule, not holed
    std::vector<std::string> keys;  // every key the robot typed, in pollKey's form
    std::vector<Landing> landings;  // the swings in order (the putts are not among them)
    float endX = 0, endY = 0;       // where the ball lay when the hole ended
};

// The plays of one hole by one handicap class: the exact robot's one per second 0-59, the
// person's as many as asked for.
struct ClassSummary {
    int plays = 0;
    int strokesOverPar = 0;  // summed over the plays
    int penalties = 0;
    int nineStrokeRule = 0;
    std::vector<Landing> landings;             // every swing of every play, second 0 first
    std::vector<std::array<float, 2>> closes;  // where the nine-stroke rule closed a play
    double meanOverPar() const { return plays ? static_cast<double>(strokesOverPar) / plays : 0; }
};

struct HoleSummary {
    int hole = 0, par = 0, yards = 0;
    std::array<ClassSummary, 4> byClass{};  // by HandicapClass A-D
};

struct Analysis {
    std::string courseName;
    PlayerModel player = PlayerModel::Person;
    int plays = SECONDS;  // of each hole by each class
    std::vector<glen::HandicapClass> classes;
    std::vector<HoleSummary> holes;
};

// A handicap of each class for the robot: class A 1, B 6, C 11, D 16 (the beginner).
float robotHandicap(glen::HandicapClass c);

// Plays hole `hole` of the course in `disk` once: the exact robot with the clock standing at
// second `play` (0-59), the person its play number `play` (any number from 0). Throws
// std::runtime_error when the game stops with an error or the robot finds a prompt it does
// not know.
HolePlay playHole(const std::filesystem::path& disk, int hole, glen::HandicapClass c, int play,
                  PlayerModel player = PlayerModel::Exact);

// Every hole (or the holes given), each class given: the exact robot once for every second
// 0-59, the person `personPlays` times (at least 1). A hole's figures are the same whichever
// other holes are played with it. The clubs are
// DISK/distance.clb if there is one, else the club file the game ships with. The plays are
// shared out among `jobs` threads (0: one a core), each with a console of its own; the result
// does not depend on their number. Throws std::runtime_error naming the problems for a course
// the check finds unplayable (a file that cannot be read, a value beyond range), and when a
// play fails.
Analysis analyseDisk(const std::filesystem::path& disk,
                     const std::vector<glen::HandicapClass>& classes,
                     const std::vector<int>& onlyHoles = {}, unsigned jobs = 1,
                     PlayerModel player = PlayerModel::Person, int personPlays = SECONDS);

// One thread a core of this machine, at least 1.
unsigned coreCount();

// Which model played and how often, one sentence for the report and the maps' page.
std::string playedBy(const Analysis& analysis);

std::string analysisTable(const Analysis& analysis);

}  // namespace course
