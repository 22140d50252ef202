#include "files/files.h"

#include "platform/not_built.h"

namespace glen {

void loadClubTable(GameState&) { notBuilt("loadClubTable"); }
void saveClubTable(GameState&) { notBuilt("saveClubTable"); }
void showClubValues(GameState&) { notBuilt("showClubValues"); }

}  // namespace glen
