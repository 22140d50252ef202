#include "course_person.h"

namespace course {

// Standard deviations by class. Class A judges a full shot to about 4 % and turns the pointer
// to within 1.5 degrees, which is what a good amateur's shot-by-eye is: a club's worth over
// 150 yards. Each class after it strays about a quarter more. The putt's feet stray by a
// tenth of the putt plus a third of a foot, its line by about 1.5 degrees, so that a putt
// from 20 feet seldom drops and one from 3 feet mostly does.
const std::array<PersonErrors, 4> PERSON_ERRORS = {{
    {4.0, 1.5, 9.0, 0.30, 1.5},   // A
    {5.0, 2.0, 11.0, 0.35, 2.0},  // B
    {6.5, 2.5, 13.0, 0.40, 2.5},  // C
    {8.0, 3.0, 15.0, 0.45, 3.0},  // D
}};

const PersonErrors& personErrors(glen::HandicapClass c) {
    return PERSON_ERRORS[static_cast<std::size_t>(c)];
}

PersonDice PersonDice::forPlay(int hole, glen::HandicapClass c, int play) {
    PersonDice mix(0x6a09e667f3bcc909ULL);
    std::uint64_t seed = mix.next();
    for (std::uint64_t part : {static_cast<std::uint64_t>(hole), static_cast<std::uint64_t>(c),
                               static_cast<std::uint64_t>(play)}) {
        PersonDice step(seed ^ (part + 0x9e3779b97f4a7c15ULL));
        seed = step.next();
    }
    return PersonDice(seed);
}

std::uint64_t PersonDice::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double PersonDice::uniform() {
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);  // 53 bits
}

double PersonDice::normal() {
    double sum = 0;
    for (int i = 0; i < 12; ++i) sum += uniform();
    return sum - 6;
}

int PersonDice::second() { return static_cast<int>(next() % 60); }

}  // namespace course
