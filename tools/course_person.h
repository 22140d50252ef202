// The person the analysis can send round instead of the exact robot: someone who judges the
// yards to the target, the aim, the feet of a putt and its line by eye, a little worse in each
// handicap class, and who swings at whatever second the clock happens to show. Every error is
// drawn from a generator of the tool's own, seeded by the hole, the class and the play, so a
// report is the same on every run, every machine and for any number of threads.
#pragma once

#include <array>
#include <cstdint>

#include "shot/shot.h"

namespace course {

// How far a person's judgement strays, one standard deviation of each error.
struct PersonErrors {
    double yardsPercent;  // of the yards to the target, judged before a full or part swing
    double aimDegrees;    // of the direction the pointer is turned to
    double puttPercent;   // of the feet typed for a putt
    double puttFeet;      // of those feet again, whatever the putt's length
    double puttDegrees;   // of the putt's line
};

// By HandicapClass A-D; docs/player-model.md says where the figures come from.
extern const std::array<PersonErrors, 4> PERSON_ERRORS;

const PersonErrors& personErrors(glen::HandicapClass c);

// A small generator with a fixed algorithm (splitmix64), so that its numbers do not depend on
// the standard library; the normal deviates are sums of twelve uniforms, plain arithmetic that
// every machine does alike.
class PersonDice {
public:
    explicit PersonDice(std::uint64_t seed) : state_(seed) {}
    // The dice of one play: the same hole, class and play always roll the same numbers.
    static PersonDice forPlay(int hole, glen::HandicapClass c, int play);
    std::uint64_t next();
    double uniform();  // [0, 1)
    double normal();   // mean 0, standard deviation 1, within -6..6
    int second();      // 0-59, the clock's second at a swing

private:
    std::uint64_t state_;
};

}  // namespace course
