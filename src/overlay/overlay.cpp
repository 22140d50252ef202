// The lower panel's frame and command bar, and the overlays shown over the hole screen.
#include <cctype>

#include "files/files.h"
#include "green/green.h"
#include "help/help.h"
#include "platform/console.h"
#include "score/score.h"
#include "setup/setup.h"
#include "state/screen.h"

namespace glen {

namespace {
constexpr const char* SNAPSHOT_FILE = "hold.dat";
}

bool isKey(const GameState& g, char lower) {
    // Whole texts only: an extended key ("\0" and a scan code) never matches a letter.
    return g.keyPressed.size() == 1 &&
        std::tolower(static_cast<unsigned char>(g.keyPressed[0])) == lower;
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

void drawCommandBar(GameState& g) {
    con::drawBox(5, 131, 314, 194, 2);
    con::drawLine(227, 131, 227, 194, 2);
    con::drawLine(5, 178, 227, 178, 2);
    con::drawLine(171, 131, 171, 178, 2);
    con::drawLine(5, 157, 171, 157, 2);
    printAt(24, 3, "Help Reset Card Value Quit");
    con::drawLine(15, 192, 22, 192, 1);
    con::drawLine(55, 192, 62, 192, 1);
    con::drawLine(104, 192, 111, 192, 1);
    con::drawLine(143, 192, 150, 192, 1);
    con::drawLine(192, 192, 198, 192, 1);
    prepareFairwayPanel(g);
    showFairwayPanel(g);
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
