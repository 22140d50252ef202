// The phases of a round: each phase function returns the phase that follows (the round driver
// runs them as a loop). Beside GameState so that the part headers need not see the driver.
#pragma once

namespace glen {

enum class Phase {
    HoleSetUp,      // setUpHole, then StrokeStart
    StrokeStart,    // beginStroke: the lower panel cleared, then StrokeRestart
    StrokeRestart,  // restartStroke: command bar, beep, then ClubChoice
    ClubChoice,     // chooseClub
    Aiming,         // aimStroke
    Power,          // choosePower
    Stroke,         // playShot
    GreenArrival,   // awaitGreen: the "On the GREEN " wait
    Green,          // playGreen
    HoleEnd,        // finishHole
    HoleAdvance,    // advanceHole
    Summary,        // showRoundSummary; ends only with the program
};

}  // namespace glen
