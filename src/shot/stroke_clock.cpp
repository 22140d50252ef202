/*
 * Holds one static stroke record and decides when it starts afresh.
 */
#include "shot/stroke_clock.h"

namespace glen {

StrokeClock& strokeClock() {
    static StrokeClock clock;
    return clock;
}

StrokeClock& strokeClockFor(const GameState& g, bool fresh) {
    StrokeClock& c = strokeClock();
    // playShot counts the stroke after both clock readings, so scatterDirection still finds
    // scaleByHandicap's record, while the next stroke's higher count resets it.
    if (fresh || c.game != &g || c.hole != g.currentHole || c.strokesBefore != g.holeStrokes) {
        c = StrokeClock{};
        c.game = &g;
        c.hole = g.currentHole;
        c.strokesBefore = g.holeStrokes;
    }
    return c;
}

}  // namespace glen
