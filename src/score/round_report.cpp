/*
 * Converts the game's float counts and text card entries into the whole numbers of a RoundFacts
 * record and hands it to the console, leaving the game state unchanged.
 */
#include <algorithm>
#include <cmath>

#include "platform/console.h"
#include "score/score.h"

namespace glen {

void reportRound(const GameState& g, bool finished) {
    con::RoundFacts facts;
    facts.finished = finished;
    facts.player = g.playerName;
    facts.course = g.courseName;
    facts.handicap = g.handicap;
    facts.handicapClass = static_cast<char>('A' + static_cast<int>(handicapClass(g.handicap)));
    // The finished holes are the card's rows as a stored game keeps them: the last
    // cardRowCount holes up to lastFinishedHole.
    const int last = static_cast<int>(std::nearbyint(g.lastFinishedHole));
    const int count = static_cast<int>(std::nearbyint(g.cardRowCount));
    // With last 7 and count 3 the holes are 5, 6 and 7. The lower bound of 1 holds when count
    // exceeds last.
    facts.firstHole = std::max(1, last - count + 1);
    for (int hole = facts.firstHole; hole <= last; ++hole) {
        // Hole numbers index both tables directly, so stopping here keeps strokes and par equally
        // long.
        if (hole >= TABLE_ROWS) break;
        const std::size_t row = static_cast<std::size_t>(hole);
        facts.strokes.push_back(
            static_cast<int>(std::nearbyint(con::textValue(g.cardRows[row][CARD_STROKES]))));
        facts.par.push_back(
            static_cast<int>(std::nearbyint(con::textValue(g.courseHoles[row][ITEM_PAR]))));
    }
    facts.total = static_cast<int>(std::nearbyint(g.roundStrokes));
    con::noteRound(facts);
}

}  // namespace glen
