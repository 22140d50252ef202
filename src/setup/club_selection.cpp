#include "setup/setup.h"

#include "platform/not_built.h"

namespace glen {

Phase chooseClub(GameState&) { notBuilt("chooseClub"); }
void showClubTypeMenu() { notBuilt("showClubTypeMenu"); }
void showWoodMenu() { notBuilt("showWoodMenu"); }
void showIronMenu() { notBuilt("showIronMenu"); }
void drawFlagMarker(GameState&) { notBuilt("drawFlagMarker"); }
void showSelectedClub(GameState&) { notBuilt("showSelectedClub"); }

}  // namespace glen
