// The overlays shown over the hole screen, kept in hold.dat while they show.
#include "overlay/overlay.h"

#include "files/files.h"
#include "help/help.h"
#include "platform/console.h"
#include "score/score.h"
#include "state/screen.h"

namespace glen {

namespace {
constexpr const char* SNAPSHOT_FILE = "hold.dat";
}

bool handleOverlayKey(GameState& g) {
    if (isKey(g, 'h')) {
        g.overlayScreen = OVERLAY_HELP;
    } else if (isKey(g, 'c')) {
        g.overlayScreen = OVERLAY_CARD;
    } else if (isKey(g, 'v')) {
        g.overlayScreen = OVERLAY_CLUBS;
    } else {
        return false;
    }
    showOverlay(g);
    return true;
}

void showOverlay(GameState& g) {
    // The whole frame buffer, both banks with their spare tails, so the screen comes back
    // byte for byte, prompt and pointer included.
    con::saveScreenImage(SNAPSHOT_FILE, 0, con::FRAME_BYTES);
    switch (g.overlayScreen) {
    case OVERLAY_HELP: showHelp(g); break;
    case OVERLAY_CARD: showScoreCard(g); break;
    case OVERLAY_CLUBS: showClubValues(g); break;
    }
    restoreHoleScreen(g);
}

void restoreHoleScreen(GameState& g) {
    con::setGraphicsMode();
    con::setGraphicsColors(1, g.palette);
    con::loadScreenImage(SNAPSHOT_FILE, 0);
}

}  // namespace glen
