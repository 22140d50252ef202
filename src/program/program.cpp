#include "files/files_phases.h"
#include "platform/error.h"
#include "program/round.h"

namespace glen {

void runGame(GameState& g) {
    // Before the data-drive menu there is no error routine: an error here goes to the
    // console's own report.
    showTitleAndPalette(g);
    loadClubTable(g);
    try {
        runStartUp(g);
        playRound(g, openingPhase(g));
    } catch (const con::ConsoleError& e) {
        // An error inside the routine itself is not caught again.
        reportError(g, e.number);
    }
}

void storeRound(GameState& g) { writeSavedGame(g); }

}  // namespace glen
