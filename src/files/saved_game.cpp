#include "files/files.h"

#include "platform/not_built.h"

namespace glen {

void offerSaveAndQuit(GameState&) { notBuilt("offerSaveAndQuit"); }
void writeSavedGame(GameState&) { notBuilt("writeSavedGame"); }
void restoreSavedGame(GameState&) { notBuilt("restoreSavedGame"); }

}  // namespace glen
