// The club menus: type (wood, iron, putter), then the wood or iron number.
#include <initializer_list>
#include <string>

#include "files/files.h"
#include "overlay/overlay.h"
#include "platform/console.h"
#include "setup/setup.h"
#include "setup/setup_phases.h"
#include "state/screen.h"

namespace glen {

namespace {

constexpr int UNDERLINE_Y = 152;    // just below text row 19
constexpr int CLUB_WOOD_FIRST = 0;  // clubYards entries 0-4
constexpr int CLUB_IRON_FIRST = 5;  // entries 5-13
constexpr int CLUB_PITCHING_WEDGE = 14;
constexpr int CLUB_SAND_WEDGE = 15;
constexpr int CLUB_PUTTER = 16;

enum class MenuEnd { Selected, Restart };

void showMenu(const char* title, const char* keys, std::initializer_list<int> underlineStarts) {
    clearPromptRows();
    printAt(PROMPT_ROW_1, 2, title, con::Ending::Newline);
    printAt(PROMPT_ROW_2, 5, keys, con::Ending::Newline);
    for (int x : underlineStarts) con::drawLine(x, UNDERLINE_Y, x + 7, UNDERLINE_Y, 1);
}

// "1" to "9" as a number, or 0 for any other key.
int digitKey(const GameState& g, int highest) {
    if (g.keyPressed.size() != 1) return 0;
    int d = g.keyPressed[0] - '0';
    return d >= 1 && d <= highest ? d : 0;
}

void selectClub(GameState& g, int entry, const std::string& name) {
    g.shotLength = g.clubYards[entry];
    g.clubName = name;
}

// The wood or iron number: "1" up to `highest` picks that entry from `firstEntry` on, and the
// iron menu also offers the two wedges.
MenuEnd chooseNumber(GameState& g, int firstEntry, int highest, bool wedges) {
    for (;;) {
        pollUntilKey(g);
        if (int d = digitKey(g, highest)) {
            selectClub(g, firstEntry + d - 1, g.clubName + " No. " + g.keyPressed);
            return MenuEnd::Selected;
        }
        if (wedges && isKey(g, 'p')) {
            selectClub(g, CLUB_PITCHING_WEDGE, "Pitching Wedge");
            return MenuEnd::Selected;
        }
        if (wedges && isKey(g, 's')) {
            selectClub(g, CLUB_SAND_WEDGE, "Sand Wedge");
            return MenuEnd::Selected;
        }
        if (handleOverlayKey(g)) continue;
        if (isKey(g, 'r')) {
            clearLowerPromptRows();
            return MenuEnd::Restart;
        }
    }
}

// The club-type menu; Restart is never its own answer, only that of the number menus.
MenuEnd chooseClubType(GameState& g) {
    // Here G, Q and Esc store the round: so does an end from outside (a signal, the close box).
    struct StorePoint {
        StorePoint() { con::setStorePoint(true); }
        ~StorePoint() { con::setStorePoint(false); }
        StorePoint(const StorePoint&) = delete;
        StorePoint& operator=(const StorePoint&) = delete;
    } storePoint;
    showClubTypeMenu();
    for (;;) {
        do {
            g.keyPressed = con::pollKey();
            drawFlagMarker(g);
        } while (g.keyPressed.empty());
        if (isKey(g, 'w')) {
            g.clubName = "Wood";
            showWoodMenu();
            return chooseNumber(g, CLUB_WOOD_FIRST, 5, false);
        }
        if (isKey(g, 'i')) {
            g.clubName = "Iron";
            showIronMenu();
            return chooseNumber(g, CLUB_IRON_FIRST, 9, true);
        }
        if (isKey(g, 'p')) {
            selectClub(g, CLUB_PUTTER, "Putter");
            return MenuEnd::Selected;
        }
        if (handleOverlayKey(g)) continue;
        if (isKey(g, 'g') || isKey(g, 'q') || g.keyPressed == con::KEY_ESC) {
            offerSaveAndQuit(g);  // returns only when the player stays
        }
    }
}

}  // namespace

void showClubTypeMenu() { showMenu("Select Club:", "<W>  <I>  <P>", {39, 79, 119}); }

void showWoodMenu() {
    // The line under the 4 starts at its cell, the others one pixel left of theirs.
    showMenu("Select WOOD:", " 1 2 3 4 or 5", {39, 55, 71, 88, 127});
}

void showIronMenu() {
    // The line under the 9 starts two pixels left of its cell.
    showMenu("Select IRON:", "1-9, P or S", {31, 46, 71, 111});
}

void drawFlagMarker(GameState& g) {
    con::setPixel(0, 136, 3);
    con::drawMacro(g.flagShape);
}

void showSelectedClub(GameState& g) {
    printAt(LOWER_PROMPT_ROW_1, 6, "* SELECTED *", con::Ending::Newline);
    int half = roundToInteger(static_cast<float>(g.clubName.size()) / 2.0f);
    printAt(LOWER_PROMPT_ROW_2, 12 - half, g.clubName, con::Ending::Newline);
}

Phase chooseClub(GameState& g) {
    if (chooseClubType(g) == MenuEnd::Restart) return Phase::StrokeRestart;
    clearPromptRows();
    showSelectedClub(g);
    return Phase::Aiming;
}

}  // namespace glen
